// What the migration wizard reads of the predecessor's data folder: the
// version that last ran there and its user's member ids (SETTING.DAT), the
// mailboxes that can be imported, and the disk space they need.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome/Outcome.h"

namespace taruvo {

struct PredecessorSettings {
  std::u16string version;  // LastRunVersion; empty when the line is missing
  // Three entries, each a member id or empty.
  std::vector<std::u16string> memberIds;
};

// Whether the folder holds the predecessor's SETTING.DAT (any case).
[[nodiscard]] bool IsPredecessorFolder(const std::filesystem::path& folder);

// Reads SETTING.DAT: "LastRunVersion=" and "UserInfo=" (case kept). Only
// the member-id fields of the decoded UserInfo are kept; every copy of the
// decoded text is wiped before this returns, and none is ever logged.
PredecessorSettings ReadPredecessorSettings(const std::filesystem::path& folder);

// The member ids in a decoded UserInfo (its first four bytes dropped, then
// fields ended by CR: the 3rd, 5th and 7th), normalised, three entries.
// Wipes decoded.
std::vector<std::u16string> MemberIdsFromUserInfo(std::string& decoded);

// A version of the third generation ("3." first): its mailboxes are listed
// in MBDB.DAT.
[[nodiscard]] bool IsThirdGeneration(std::u16string_view version);

struct MigrationMailbox {
  std::u16string name;
  uint64_t textSize = 0;  // of MAIL/<name>.TXT, 0 when missing
  int32_t records = 0;    // declared by MAIL/<name>.MIX, 0 when unreadable
};

// The mailboxes of the folder: MBDB.DAT's for the third generation, else
// the member ids (empty ones included). MBDB.DAT's trouble goes to
// problems (a damaged file, names that are no plain file name).
std::vector<MigrationMailbox> ListMigrationMailboxes(const std::filesystem::path& folder,
                                                     const PredecessorSettings& settings,
                                                     std::vector<Failure>& problems);

// Bytes the ticked mailboxes need in the data folder (text, index and
// cache, each rounded to 32 KiB as the estimate has always done).
uint64_t EstimateMigrationSpace(std::span<const MigrationMailbox> ticked, bool thirdGeneration);

// "%.0f MB": the estimate plus half a megabyte less one byte, and the free
// space, each in megabytes rounded to the nearest.
std::u16string NeededSpaceText(uint64_t estimate);
std::u16string FreeSpaceText(uint64_t freeBytes);

}  // namespace taruvo
