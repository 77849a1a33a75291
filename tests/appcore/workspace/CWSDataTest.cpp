// The window-state record's text form and the placement rule.
#include "appcore/workspace/CWSData.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(CWSDataTest, TextFormRoundTripKeepsOpenFlag) {
  CWSData a;
  a.valid = 1;
  a.iconic = 0;
  a.maximized = 1;
  a.rect = {10, 20, 410, 320};
  a.open = 1;
  a.ninth = 5;
  EXPECT_EQ(a.Format(), u"1 0 1 10 20 410 320 1 5");
  CWSData b;
  // Set opposite to the eighth number of the text, so a Parse that copied the flag would be caught
  // below.
  b.open = 0;
  ASSERT_TRUE(b.Parse(a.Format()));
  EXPECT_EQ(b.rect, a.rect);
  EXPECT_EQ(b.maximized, 1);
  EXPECT_EQ(b.ninth, 5);
  EXPECT_EQ(b.open, 0) << "the open flag belongs to the running program";
}

TEST(CWSDataTest, ParseRefusesAnythingButNineIntegers) {
  struct Case {
    const char* name;
    std::u16string_view text;
    bool ok;
  };
  const Case cases[] = {
      {"eight integers", u"1 0 0 10 20 30 40 1", false},
      {"empty", u"", false},
      {"letter inside", u"1 0 0 10 x 30 40 1 1", false},
      {"negative values", u"1 0 0 -10 -20 30 40 1 1", true},
      {"tenth ignored", u"1 0 0 10 20 30 40 1 1 99", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWSData record;
    // A refused text must leave the record as it was. "letter inside" fails only at the fifth
    // number, after 1 0 0 10 could be read, so nothing may be stored before the whole text is
    // accepted.
    record.rect = {1, 2, 3, 4};
    EXPECT_EQ(record.Parse(c.text), c.ok);
    if (!c.ok) {
      EXPECT_EQ(record.rect, (ClientRect{1, 2, 3, 4}));
      EXPECT_EQ(record.valid, 0);
    }
  }
}

TEST(CWSDataTest, RectangleComesBackIntoReachableArea) {
  // A 640 x 480 area of which the right and bottom 100 pixels are not reachable.
  const ClientRect reachable{0, 0, 540, 380};
  struct Case {
    const char* name;
    ClientRect in, out;
  };
  // Left and top are clamped to 0..540 and 0..380 and the size goes along: 900, 700 with size 200
  // x 100 gives 540, 380, 740, 480. The size is held between 112 x 27 and 640 x 480, so a width of
  // 2000 ends at 540 + 640 = 1180.
  const Case cases[] = {
      {"inside stays", {10, 10, 210, 110}, {10, 10, 210, 110}},
      {"below and right", {900, 700, 1100, 800}, {540, 380, 740, 480}},
      {"above and left", {-500, -300, -100, -100}, {0, 0, 400, 200}},
      {"wider than the screen", {700, 10, 2700, 110}, {540, 10, 1180, 110}},
      {"smaller than the minimum", {5, 5, 10, 10}, {5, 5, 117, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeepRectReachable(c.in, reachable, 112, 27, 640, 480), c.out);
  }
}

}  // namespace
}  // namespace taruvo
