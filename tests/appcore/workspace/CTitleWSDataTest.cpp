// The mail window's state in its text form: a round trip through
// ROOMINFO.DAT, and malformed forms refused without changing the record.
#include "appcore/workspace/CTitleWSData.h"

#include <gtest/gtest.h>

#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoLoad.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Gives the position, size and scroll fields values that differ from each other, so that two of
// them swapped in the text would show up in the comparisons.
CTitleWSData SampleTitleState() {
  CTitleWSData state(12);
  state.paneHeight = 180;
  state.scrollTop = 40;
  state.scrollHPos = 0;
  state.valid = 1;
  state.rect = {10, 20, 610, 420};
  state.ninth = 1;
  return state;
}

TEST(CTitleWSDataTest, RoundTripsThroughRoomInfoDat) {
  test::TempDir dir;
  // Save and Load take no path, so the data folder has to be set before either is called.
  ASSERT_TRUE(SetDataFolder(dir.Path()));
  const CTitleWSData saved = SampleTitleState();
  // Three integers, a slash, then nine more. The first three are paneHeight, scrollTop and
  // scrollHPos; the rectangle 10 20 610 420 is the fourth to seventh after the slash.
  EXPECT_EQ(saved.Format(), u"180 40 0/1 0 0 10 20 610 420 0 1");
  {
    CRoomInfoArray rooms;
    // Passing true makes room 12 in the still empty array. The later lookup passes false, so it
    // finds the room only if the file held it.
    CRoomInfo* room = rooms.GetRoom(12, true);
    ASSERT_NE(room, nullptr);
    room->windowState = saved.Format();
    ASSERT_TRUE(rooms.Save());
  }
  CRoomInfoArray loaded;
  ASSERT_TRUE(loaded.Load().loaded);
  CRoomInfo* room = loaded.GetRoom(12, false);
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(room->windowState.has_value());
  CTitleWSData read(12);
  ASSERT_TRUE(read.Parse(*room->windowState));
  EXPECT_EQ(read.paneHeight, 180);
  EXPECT_EQ(read.scrollTop, 40);
  EXPECT_EQ(read.scrollHPos, 0);
  EXPECT_EQ(read.rect, saved.rect);
  EXPECT_EQ(read.valid, 1);
  // Comparing the whole text also covers the fields not checked one by one, such as ninth.
  EXPECT_EQ(read.Format(), saved.Format());
}

// Both counts must match exactly, with a single slash between them. A position of -1 stands for
// not recorded and is accepted, while other negative values such as -5 and -2 are refused.
TEST(CTitleWSDataTest, MalformedFormsAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    std::u16string_view text;
    bool accepted;
  };
  const Case cases[] = {
      {"sound", u"180 40 0/1 0 0 10 20 610 420 0 1", true},
      {"not recorded", u"-1 -1 -1/0 0 0 0 0 0 0 0 1", true},
      {"no slash", u"180 40 0 1 0 0 10 20 610 420 0 1", false},
      {"two integers before the slash", u"180 40/1 0 0 10 20 610 420 0 1", false},
      {"four integers before the slash", u"180 40 0 7/1 0 0 10 20 610 420 0 1", false},
      {"eight after the slash", u"180 40 0/1 0 0 10 20 610 420 0", false},
      {"ten after the slash", u"180 40 0/1 0 0 10 20 610 420 0 1 9", false},
      {"negative height", u"-5 40 0/1 0 0 10 20 610 420 0 1", false},
      {"negative scroll position", u"180 -2 0/1 0 0 10 20 610 420 0 1", false},
      {"a word", u"180 x 0/1 0 0 10 20 610 420 0 1", false},
      {"a number glued to text", u"180 40 0z/1 0 0 10 20 610 420 0 1", false},
      {"beyond 32 bits", u"99999999999 40 0/1 0 0 10 20 610 420 0 1", false},
      {"empty", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTitleWSData state = SampleTitleState();
    // 77 differs from the 180 in most of the texts, so a Parse that stored the height before
    // finding a later error would be caught by the Format comparison.
    state.paneHeight = 77;
    const std::u16string before = state.Format();
    EXPECT_EQ(state.Parse(c.text), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(state.Format(), before);
    }
  }
}

// Reopen hands the opener the room number given to the constructor. asked starts at 0, so 42 can
// only have come from that call.
TEST(CTitleWSDataTest, ReopenAsksTheOpenerForItsRoom) {
  CTitleWSData state(42);
  uint32_t asked = 0;
  state.Reopen();  // without an opener nothing happens
  state.opener = [&asked](uint32_t room) { asked = room; };
  state.Reopen();
  EXPECT_EQ(asked, 42u);
}

}  // namespace
}  // namespace taruvo
