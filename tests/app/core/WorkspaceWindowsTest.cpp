// Which windows are reopened and which closed, by order of use.
#include "app/core/WorkspaceWindows.h"

#include <gtest/gtest.h>

#include <map>

namespace taruvo {
namespace {

// Checks two choices made from a list of room ids ordered by use, most recent first: which windows
// to reopen and which open ones to close. The records live in a map, and Lookup hands out pointers
// into it, null for an unknown id. Its lambda holds the Rooms object's address, so that object
// must outlive the lookup.
struct Rooms {
  std::map<std::uint32_t, CWSData> records;
  WorkspaceLookup Lookup() {
    return [this](std::uint32_t id) -> CWSData* {
      const auto it = records.find(id);
      return it == records.end() ? nullptr : &it->second;
    };
  }
};

std::vector<std::uint32_t> RoomIds(const std::vector<CWSData*>& records) {
  std::vector<std::uint32_t> ids;
  for (const CWSData* r : records) ids.push_back(r->roomId);
  return ids;
}

TEST(WorkspaceWindowsTest, ReopensMostRecentLastUnderTheLimit) {
  Rooms rooms;
  for (std::uint32_t id : {5u, 7u, 9u, kControlCenterWorkspaceId}) {
    rooms.records[id].roomId = id;
    rooms.records[id].open = 1;
  }
  // 12 names a deleted room; 0 names nothing.
  const std::vector<std::uint32_t> ids{7, 12, 0, kControlCenterWorkspaceId, 5, 9};
  // 12 and 0 find no record, so the limit of 3 takes 7, the control center and 5, returned in
  // reverse. 9 is past the limit, yet its open mark is cleared too.
  const auto chosen = ChooseWindowsToReopen(ids, rooms.Lookup(), 3);
  EXPECT_EQ(RoomIds(chosen), (std::vector<std::uint32_t>{5, kControlCenterWorkspaceId, 7}));
  for (const auto& [id, record] : rooms.records) EXPECT_EQ(record.open, 0) << id;
}

TEST(WorkspaceWindowsTest, ClosesLeastRecentlyUsedBeyondTheLimit) {
  Rooms rooms;
  std::vector<std::uint32_t> ids;
  int frame = 0;
  for (std::uint32_t id = 1; id <= 11; ++id) {
    rooms.records[id].roomId = id;
    rooms.records[id].frame = &frame;  // open
    ids.push_back(id);
  }
  rooms.records[2].ninth = 0;        // does not count
  rooms.records[3].frame = nullptr;  // closed
  ids.push_back(4);                  // a duplicate is counted once
  // Without 2 and 3, the eight rooms 1 and 4 to 10 fill the limit, leaving 11.
  const auto excess = ExcessWindows(ids, rooms.Lookup(), 8);
  EXPECT_EQ(RoomIds(excess), (std::vector<std::uint32_t>{11}));
}

}  // namespace
}  // namespace taruvo
