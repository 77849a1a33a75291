// The workspace list: order of use, the MaxWindows limit, restoring at
// start-up and the WORKSPAC.DAT text.
#include "appcore/workspace/CWSList.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::TempDir;

// Find hands out a pointer into the map, good for as long as the entry exists, and null for an id
// without an entry.
struct Windows : WorkspaceWindowLookup {
  const WorkspaceWindowState* Find(uint32_t id) const override {
    auto it = states.find(id);
    return it == states.end() ? nullptr : &it->second;
  }
  std::map<uint32_t, WorkspaceWindowState> states;
};

std::vector<uint32_t> Order(const CWSList& list) { return {list.Ids().begin(), list.Ids().end()}; }

// Using 5 again moves it without adding a second entry. While closing, activation is ignored but
// RemoveId still works.
TEST(CWSListTest, ActivationMovesToTheFrontExceptWhileClosing) {
  CWSList list;
  list.MoveToFront(5);
  list.MoveToFront(7);
  list.MoveToFront(5);
  EXPECT_EQ(Order(list), (std::vector<uint32_t>{5, 7}));
  list.SetClosing(true);
  list.MoveToFront(7);
  EXPECT_EQ(Order(list), (std::vector<uint32_t>{5, 7}));
  list.RemoveId(5);
  EXPECT_EQ(Order(list), (std::vector<uint32_t>{7}));
}

TEST(CWSListTest, ExcessWindowsAreTheLeastRecentlyUsedCountingOnes) {
  CWSList list;
  Windows windows;
  for (uint32_t id = 11; id >= 1; --id) {
    list.MoveToFront(id);  // 1 is the most recent
    windows.states[id] = {true, true, true};
  }
  // Ten of the eleven windows now count. Under a limit of 8 the ids 1 and 3 to 9 stay, which
  // leaves 10 and 11 over; a limit of 10 is just met.
  windows.states[2].countsToLimit = false;
  EXPECT_EQ(list.ExcessWindows(windows, 8), (std::vector<uint32_t>{10, 11}));
  EXPECT_TRUE(list.ExcessWindows(windows, 10).empty());
}

TEST(CWSListTest, RestoreOpensTheMostRecentLastAndSkipsUnknownRooms) {
  CWSList list;
  Windows windows;
  // From the front the list is 4, control center, 99, 3. The result is that order reversed without
  // 99, and a limit of 2 drops 3, the least recent.
  for (uint32_t id : {3u, 99u, kControlCenterId, 4u}) list.MoveToFront(id);  // 4 most recent
  windows.states[3] = windows.states[4] = windows.states[kControlCenterId] = {};
  EXPECT_EQ(list.WindowsToRestore(windows, 8), (std::vector<uint32_t>{3, kControlCenterId, 4}));
  EXPECT_EQ(list.WindowsToRestore(windows, 2), (std::vector<uint32_t>{kControlCenterId, 4}));
}

TEST(CWSListTest, FileReadsEveryLineAndWritesOnlyOpenKnownWindows) {
  TempDir dir;
  // The literal is split after the byte order mark because a hex escape would otherwise take the
  // digits 12 as its own.
  std::string file = BuildTextGeneration(GenerationHeader{}, "\xEF\xBB\xBF" "12\n\n4294967295\n  7x\n31\n");
  test::WriteFileBytes(GenerationPath(dir / "WORKSPAC.DAT", 0), file);
  CWSList list;
  // The empty line is read as 0, and "  7x" as 7: leading blanks and what follows the digits do
  // not matter.
  list.Load(dir.Path());
  EXPECT_EQ(Order(list), (std::vector<uint32_t>{12, 0, kControlCenterId, 7, 31}));

  Windows windows;
  windows.states[12] = {true, false, true};
  windows.states[kControlCenterId] = {true, true, true};
  windows.states[7] = {false, false, true};  // closed; 31 is a deleted room
  // One Save writes both generations with the same text. Ids 0 and 31 are dropped because Find
  // returns null for them.
  ASSERT_TRUE(list.Save(dir.Path(), windows));
  for (int g = 0; g < 2; ++g)
    EXPECT_EQ(ParseTextGeneration(test::ReadFileBytes(GenerationPath(dir / "WORKSPAC.DAT", g))),
              "\xEF\xBB\xBF" "12\n4294967295\n");
}

TEST(CWSListTest, MissingFileLeavesTheListEmpty) {
  TempDir dir;
  CWSList list;
  list.Load(dir.Path());
  EXPECT_TRUE(list.Ids().empty());
}

}  // namespace
}  // namespace taruvo
