// Where a draft's autosave copy lives, and how often it is written: only a
// draft of the data folder's UPLOAD/ ending in .STX has a copy (.CC$) and a
// line-flag file (.ST$).
#pragma once

#include <cstdint>
#include <filesystem>

namespace taruvo {

// True when draft ends in ".STX" (any case) and lies in uploadFolder (the
// folder's spelling compared without regard to case).
bool IsUploadDraftPath(const std::filesystem::path& draft, const std::filesystem::path& uploadFolder);
// The .CC$ beside an UPLOAD/ draft; empty for any other path.
std::filesystem::path GetAutoSavePath(const std::filesystem::path& draft, const std::filesystem::path& uploadFolder);
// What a draft file's status says: whether it is there, its modification
// time in nanoseconds and its size (changes within one second show).
struct DraftFileFacts {
  bool exists = false;
  int64_t nanos = 0;
  int64_t size = 0;
};
DraftFileFacts ReadDraftFileFacts(const std::filesystem::path& path);

// MesEditAutoBackupDuration as the timer uses it: seconds, 5 to 300.
int32_t ClampAutoSavePeriod(int32_t seconds);

}  // namespace taruvo
