// Mark codes to strip cells, article states, browse modes and the strip
// chosen by font height; and the strips drawn at both device-pixel ratios.
#include "ui/marks/ArticleMarkCodes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "ui/marks/CTArticleMark.h"

namespace taruvo {
namespace {

TEST(ArticleMarkCodes, EveryCodeAndStateToItsCell) {
  struct Case {
    const char* name;
    int code;
    int column;  // -1: no column of its own
  };
  const Case cases[] = {
      {"content", 1000, 9},  {"unread", 1200, 6},  {"new", 1300, 7},       {"search hit", 1400, 0},
      {"save planned", 1500, 8}, {"check", 1600, 1}, {"spade", 1700, 2},   {"heart", 1800, 3},
      {"club", 1900, 4},     {"diamond", 2000, 5}, {"extra 11000", 11000, 11}, {"extra 12000", 12000, 10},
      {"extra 13000", 13000, 12}, {"extra 14000", 14000, 13}, {"unknown 1", 1, -1}, {"unknown 1100", 1100, -1},
      {"unresolved 100", 100, -1}, {"unresolved 200", 200, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MarkColumn(c.code).value_or(-1), c.column);
    for (int state = -1; state <= 6; ++state) {
      SCOPED_TRACE(state);
      const auto cell = MarkCellFor(c.code, state);
      if (c.column >= 0 && (state < 0 || state > 5)) {
        EXPECT_FALSE(cell.has_value());  // names no row: nothing is drawn
        continue;
      }
      ASSERT_TRUE(cell.has_value());
      EXPECT_EQ(cell->column, c.column < 0 ? 0 : c.column);
      // A code without a column draws its one look whatever the state,
      // also the title list's -1 and a state past the strip.
      EXPECT_EQ(cell->row, c.column < 0 ? 2 : state);
    }
  }
}

TEST(ArticleMarkCodes, StatesFromArticleFlags) {
  struct Case {
    const char* name;
    int code;
    ArticleMarkFacts facts;
    int state;
  };
  const Case cases[] = {
      {"title only on the server", 1000, {0x80000 | 0x20000, 0, false, false}, 3},
      {"title only, kind flags count too", 1000, {0x80000, 0x20000, false, false}, 3},
      {"body reserved for download", 1000, {0x80000 | 0x40000, 0, false, false}, 4},
      {"sent mail", 1000, {0x1, kKindSent, false, false}, 5},
      {"with text", 1000, {0x1, 0, false, false}, 1},
      {"title only", 1000, {0, 0, false, false}, 0},
      {"unread", 1200, {0x40, 0, false, false}, 1},
      {"read", 1200, {0, 0, false, false}, 0},
      {"new", 1300, {0, 0, true, false}, 1},
      {"search hit with a valid result", 1400, {0x10, 0, false, true}, 1},
      {"search hit of a stale result", 1400, {0x10, 0, false, false}, 0},
      {"save planned while not saved", 1500, {0, 0, false, false}, 1},
      {"saved", 1500, {0x20, 0, false, false}, 0},
      {"check", 1600, {0x4, 0, false, false}, 1},
      {"spade", 1700, {0x100, 0, false, false}, 1},
      {"heart", 1800, {0x200, 0, false, false}, 1},
      {"club", 1900, {0x400, 0, false, false}, 1},
      {"diamond", 2000, {0x800, 0, false, false}, 1},
      {"extra code has no state", 11000, {0xFFFF, 0, true, true}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArticleMarkState(c.code, c.facts), c.state);
  }
}

TEST(ArticleMarkCodes, BrowseModesResolveAndFilter) {
  struct Case {
    const char* name;
    int mode;
    int code;
    ArticleMarkFacts accepted;
    ArticleMarkFacts refused;
  };
  const Case cases[] = {
      {"unread", 100, 1200, {0x41}, {0x1}},
      {"new", 200, 1300, {0x1, 0, true}, {0x1}},
      {"search", 300, 1400, {0x11, 0, false, true}, {0x11}},
      {"save planned", 500, 1500, {0x1}, {0x21}},
      {"check", 600, 1600, {0x5}, {0x1}},
      {"spade", 700, 1700, {0x101}, {0x1}},
      {"heart", 800, 1800, {0x201}, {0x1}},
      {"club", 900, 1900, {0x401}, {0x1}},
      {"diamond", 1000, 2000, {0x801}, {0x41}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BrowseModeMarkCode(c.mode), c.code);
    EXPECT_EQ(ResolveModeMark(100, c.mode, 0), c.code);
    EXPECT_EQ(ResolveModeMark(200, 0, c.mode), c.code);
    EXPECT_TRUE(BrowseModeAccepts(c.mode, c.accepted, true));
    EXPECT_FALSE(BrowseModeAccepts(c.mode, c.refused, true));
  }
  EXPECT_EQ(BrowseModeMarkCode(1100), 1000);
  EXPECT_EQ(BrowseModeMarkCode(400), 1);  // no mark: drawn as a code without a column
  EXPECT_EQ(ResolveModeMark(200, 100, 1100), 1000);  // previous mode "has content"
  EXPECT_EQ(ResolveModeMark(1600, 100, 200), 1600);
  // Skipping title-only articles refuses them in every mode.
  EXPECT_FALSE(BrowseModeAccepts(100, {0x40}, true));
  EXPECT_TRUE(BrowseModeAccepts(100, {0x40}, false));
  EXPECT_TRUE(BrowseModeAccepts(1100, {0}, false));
}

TEST(ArticleMarkCodes, StripChosenByFontHeight) {
  struct Case {
    int height, id, w, h;
  };
  const Case cases[] = {{1, 396, 10, 11}, {15, 396, 10, 11}, {16, 397, 13, 15}, {23, 397, 13, 15},
                        {24, 398, 19, 22}, {80, 398, 19, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    CTArticleMark mark;
    EXPECT_EQ(mark.LoadForFontHeight(c.height), QSize(c.w, c.h));
    EXPECT_EQ(mark.LoadedId(), c.id);
  }
}

TEST(CTArticleMark, StripsExistAtBothRatiosWithTheirGrid) {
  for (int id : {396, 397, 398}) {
    for (qreal dpr : {1.0, 2.0}) {
      SCOPED_TRACE(id * 10 + static_cast<int>(dpr));
      const QPixmap strip = CTArticleMark::Strip(id, dpr);
      ASSERT_FALSE(strip.isNull());
      const MarkStrip s = MarkStripForFontHeight(id == 396 ? 10 : id == 397 ? 20 : 30);
      EXPECT_EQ(strip.size(), QSize(14 * s.cellWidth, 6 * s.cellHeight) * dpr);
      EXPECT_EQ(strip.deviceIndependentSize().toSize(), QSize(14 * s.cellWidth, 6 * s.cellHeight));
    }
  }
}

// The cell of CODE in STATE drawn on white at the pixel ratio DPR.
QImage DrawnCell(CTArticleMark& mark, QSize cell, qreal dpr, int code, int state) {
  QImage image(cell * dpr, QImage::Format_ARGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::white);
  QPainter p(&image);
  mark.DrawMark(p, 0, 0, code, state);
  p.end();
  return image;
}

TEST(CTArticleMark, DrawsACellAndNothingForAStateOutsideTheStrip) {
  CTArticleMark mark;
  const QSize cell = mark.LoadForFontHeight(20);
  for (qreal dpr : {1.0, 2.0}) {
    SCOPED_TRACE(dpr);
    auto draw = [&](int code, int state) {
      const QImage image = DrawnCell(mark, cell, dpr, code, state);
      int inked = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += image.pixelColor(x, y) != QColor(Qt::white);
      return inked;
    };
    EXPECT_GT(draw(1800, 1), 0);   // a heart
    EXPECT_EQ(draw(11000, -1), 0);  // the title list's extra codes pass -1
    EXPECT_EQ(draw(1800, 6), 0);
    EXPECT_GT(draw(1, 0), 0);  // a code without a column draws column 0 of row 2
  }
}

// The to-do list's run kinds (code 12000, states 0-3) each have a picture of
// their own in every strip, none of them the look of a code without a column.
TEST(CTArticleMark, EachRunKindHasAPictureOfItsOwn) {
  for (int height : {10, 20, 30}) {
    CTArticleMark mark;
    const QSize cell = mark.LoadForFontHeight(height);
    for (qreal dpr : {1.0, 2.0}) {
      SCOPED_TRACE(height * 10 + static_cast<int>(dpr));
      auto draw = [&](int code, int state) { return DrawnCell(mark, cell, dpr, code, state); };
      const QImage noColumn = draw(1, 0);
      std::vector<QImage> kinds;
      for (int kind = 0; kind < 4; ++kind) {
        kinds.push_back(draw(kMarkExtra2, kind));
        EXPECT_NE(kinds.back(), noColumn) << "run kind " << kind;
        for (int earlier = 0; earlier < kind; ++earlier) {
          EXPECT_NE(kinds.back(), kinds[static_cast<size_t>(earlier)]) << "run kinds " << earlier << " and " << kind;
        }
      }
    }
  }
}

}  // namespace
}  // namespace taruvo
