// Where a room's files live: LOG/L0000012.DAT (text log), .IDX (index) and
// .TARUVOUC (Unicode cache) under the data folder, named after the room id.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace taruvo {

// The highest room id: the file names hold the id in seven digits.
inline constexpr uint32_t kMaxRoomId = 9'999'999;

// "LOG/L0000012": the base name of the room's files, relative to the data folder.
std::filesystem::path MakeRoomLogBase(uint32_t id);
// The data folder joined with MakeRoomLogBase.
std::filesystem::path MakeRoomLogFullBase(uint32_t id);
// True when any file LOG/L0000012.* exists (the letter L in either case).
bool RoomFilesExist(uint32_t id);

// Deletes every file of LOG/ whose name begins with "L0000012." (letter case
// ignored): text log, index, Unicode cache and compaction leftovers. Logs
// kept aside by a failed recovery (OLD000_L0000012.DAT) stay. Links are
// removed, never followed. False when LOG/ could not be opened or a file
// could not be deleted (the others are deleted all the same).
[[nodiscard]] bool DeleteRoomLogFiles(uint32_t id);

// A store's file path split into its file name (after the last '/', the
// whole path when there is none) and the room id of that name (0 when the
// name is not "L" and seven digits, extension aside).
struct LogFileName {
  std::string fileName;
  uint32_t id = 0;
};
LogFileName ParseLogFileName(std::string_view path);

}  // namespace taruvo
