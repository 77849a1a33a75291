// What a mailbox row of the control center shows: mark states from the
// room's counts and the "(n/m) name" text of the browse mode.
#include "ui/controlcenter/RoomRowText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/registry/CRoomInfo.h"
#include "ui/marks/ArticleMarkCodes.h"

namespace taruvo {
namespace {

CRoomInfo RowRoom() {
  CRoomInfo room;
  room.id = 12;
  room.name = u"仕事";
  room.counts[static_cast<size_t>(RoomCount::Records)] = 120;
  room.counts[static_cast<size_t>(RoomCount::Unread)] = 3;
  room.counts[static_cast<size_t>(RoomCount::Check)] = 7;
  room.counts[static_cast<size_t>(RoomCount::SearchHits)] = 4;
  return room;
}

TEST(RoomRowText, MarkStatesFollowTheCounts) {
  CRoomInfo room = RowRoom();
  struct Case {
    const char* name;
    int code;
    int state;
  };
  const Case cases[] = {
      {"articles", kMarkContent, 1},      {"unread", kMarkUnread, 1},     {"no new", kMarkNew, 0},
      {"hits not current", kMarkSearchHit, 0}, {"check", kMarkCheck, 1}, {"no spade", kMarkSpade, 0},
      {"nothing to save", kMarkSavePlanned, 2}, {"no code", 11000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RoomMarkState(c.code, room), c.state);
  }
  room.searchValid = 1;
  EXPECT_EQ(RoomMarkState(kMarkSearchHit, room), 1) << "hits count once they are current";
  room.counts[static_cast<size_t>(RoomCount::SavePlanned)] = 1;
  EXPECT_EQ(RoomMarkState(kMarkSavePlanned, room), 1);
  CRoomInfo empty;
  EXPECT_EQ(RoomMarkState(kMarkContent, empty), 0);
}

TEST(RoomRowText, CountOfTheBrowseModeBeforeTheName) {
  const CRoomInfo room = RowRoom();
  EXPECT_EQ(RoomRowText(room, kModeUnread, room.name), u"(3/120) 仕事");
  EXPECT_EQ(RoomRowText(room, kModeCheck, room.name), u"(7/120) 仕事") << "the first number follows the mode";
  EXPECT_EQ(RoomRowText(room, kModeSearch, u"x"), u"(0/120) x") << "hits that are not current count 0";
}

// A count read from a damaged ROOMINFO.DAT may be negative; the row shows it
// as the signed number it was written as, and a negative save-planned count
// is not above 0.
TEST(RoomRowText, NegativeCountsShowSigned) {
  const std::vector<std::u16string> lines = {u"id=12", u"rn=仕事", u"ct=-2 0 -5 0 -1 0 0 0 0 0"};
  CRoomInfo room;
  size_t next = 0;
  room.ReadSection(lines, next);
  ASSERT_EQ(next, lines.size());
  EXPECT_EQ(RoomRowText(room, kModeUnread, room.name), u"(-5/-2) 仕事");
  EXPECT_EQ(RoomMarkState(kMarkUnread, room), 1) << "a count that is not 0 lights its mark";
  EXPECT_EQ(RoomMarkState(kMarkSavePlanned, room), 2);
}

TEST(RoomRowText, MarkCodesToArticleFlags) {
  EXPECT_EQ(MarkCodeFlag(kMarkUnread), 0x40u);
  EXPECT_EQ(MarkCodeFlag(kMarkNew), 0x100000u);
  EXPECT_EQ(MarkCodeFlag(kMarkSavePlanned), 0x200000u);
  EXPECT_EQ(MarkCodeFlag(kMarkCurrentMode), 0u);
}

}  // namespace
}  // namespace taruvo
