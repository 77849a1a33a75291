// A second data folder of this program for the import from another
// installation, written by the store's own code: rooms with MIME articles
// and their Unicode caches, ROOMINFO.DAT and SELECTOR.DAT (a folder, two
// mailboxes in an order of their own, ids the registry lacks or that lie
// out of range, and one room left out of the tree).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace taruvo::test {

struct OtherRoom {
  uint32_t id;
  std::u16string name;
  size_t articles;
};
// Room 9 is in the registry but not in the tree; the tree lists 5 first.
inline const OtherRoom kOtherRooms[] = {{3, u"Inbox", 12}, {5, u"仕事", 7}, {9, u"Unlisted", 2}};

// Writes the folder (its LOG/ made); the data folder is set back to
// ownFolder afterwards. Returns each room's article texts by room id.
std::map<uint32_t, std::vector<std::string>> WriteOtherDataFolder(const std::filesystem::path& folder,
                                                                  const std::filesystem::path& ownFolder);

}  // namespace taruvo::test
