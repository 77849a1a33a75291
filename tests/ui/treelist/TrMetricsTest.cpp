// Metrics of the tree and list control and tab stops in row texts.
#include "ui/treelist/TrMetrics.h"

#include <gtest/gtest.h>

#include "ui/treelist/TrCtrlItem.h"

namespace taruvo {
namespace {

// Pins down the sizes that ComputeTrMetrics derives from fonts, icons and style bits, and the
// pixel widths that ApplyTabStops gives to tab characters. Both tests walk a table of named cases
// with SCOPED_TRACE, so a failure names its row.
TEST(TrMetrics, DerivesSizesFromFontsIconsAndStyle) {
  struct Case {
    const char* name;
    TrFontSizes fonts;
    TrIconLayout icons;
    uint32_t style;
    int rowHeight, cellWidth, leftMargin, textInset, markBand, boxHalf, boxArm;
  };
  const Case cases[] = {
      {"plain", {8, 8, 16}, {0, 0, 0}, 0, 18, 24, 8, 4, 0, 4, 2},
      {"icons taller than text", {8, 8, 16}, {13, 20, 10}, 0, 20, 24, 8, 4, 121, 4, 2},
      {"full select has no extra pixels", {8, 8, 16}, {0, 0, 0}, TRCS_FULLSELECT, 16, 24, 8, 4, 0, 4, 2},
      {"large box from the text height", {8, 8, 30}, {0, 0, 0}, TRCS_LARGEBOX, 32, 24, 8, 4, 0, 10, 6},
      {"large box not below the small one", {9, 9, 6}, {0, 0, 0}, TRCS_LARGEBOX, 8, 27, 9, 4, 0, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TrMetrics m = ComputeTrMetrics(c.fonts, c.icons, c.style);
    EXPECT_EQ(m.rowHeight, c.rowHeight);
    EXPECT_EQ(m.cellWidth, c.cellWidth);
    EXPECT_EQ(m.leftMargin, c.leftMargin);
    EXPECT_EQ(m.textInset, c.textInset);
    EXPECT_EQ(m.markBandWidth, c.markBand);
    EXPECT_EQ(m.boxHalf, c.boxHalf);
    EXPECT_EQ(m.boxArm, c.boxArm);
    EXPECT_EQ(m.textTop, (m.rowHeight - m.textH) / 2);
    // The right edge is exclusive: the extra 1 makes the box 2 * boxHalf + 1 pixels wide, so
    // boxHalf 4 gives 9 pixels with one in the centre.
    EXPECT_EQ(m.box.left, m.cellMiddle - m.boxHalf);
    EXPECT_EQ(m.box.right, m.cellMiddle + m.boxHalf + 1);
  }
}

TEST(TrMetrics, TabsWidenToTheirStops) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<int> stops;
    std::vector<int> widths;  // expected, unit 10, every other character 10 wide
    int total;
  };
  // Stops are column widths, not positions from the row start. In the second case the first column
  // ends at 3 * 10 = 30, so its tab is 20 wide; the next is 40 wide, b takes 10 and its tab 30.
  const Case cases[] = {
      {"tab fills its column", u"ab\tc", {5}, {10, 10, 30, 10}, 60},
      {"second tab counts from after the first", u"a\tb\tc", {3, 4}, {10, 20, 10, 30, 10}, 80},
      {"tab beyond the last stop is zero", u"a\tb\tc", {3}, {10, 20, 10, 0, 10}, 50},
      {"column already full gives zero", u"abcd\te", {2}, {10, 10, 10, 10, 0, 10}, 50},
      {"no stops at all", u"\t\t", {}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tabs start at 10 like the other characters, so a tab without room or without a stop must be
    // set to 0, not left alone.
    std::vector<int> widths(c.text.size(), 10);
    EXPECT_EQ(ApplyTabStops(c.text, widths, 10, c.stops), c.total);
    EXPECT_EQ(widths, c.widths);
  }
}

}  // namespace
}  // namespace taruvo
