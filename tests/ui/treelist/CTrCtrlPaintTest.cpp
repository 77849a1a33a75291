// The tree and list control painted offscreen into an image: glyph cells,
// text position, the mark cells handed to the owner, the selection looks,
// tab stops and a device-pixel ratio of 2.
#include "ui/treelist/CTrCtrl.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "tests/ui/treelist/TrFixture.h"

namespace taruvo {
namespace {

// Paints the control into an image and checks single pixels against colours that differ from one
// another, so a pixel tells what was drawn there. PaintedCtrl is both the control and its data
// source: a paint calls GetItemText, which records the mark cells it is given and fills them. A
// test sets items, texts or selection first, then calls Render, then reads the image or `handed`.
// Positions come from the control's own metrics, so the checks do not depend on the size of the
// font.
const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kSelInk(255, 255, 0);
const QColor kSelPaper(0, 0, 200);
const QColor kLine(255, 0, 0);
const QColor kMarkPaint(0, 160, 0);

class PaintedCtrl : public CTrCtrl {
 public:
  // The control gets the address of `items` and works on that array: tests set flags in it
  // directly and read back the widths stored there. The last two colours are both kLine, so box
  // pixels and connecting lines can be compared with one colour.
  explicit PaintedCtrl(uint32_t style) : CTrCtrl(style) {
    test::FillFixture(items, texts);
    SetColors({kInk, kSelInk, kPaper, kSelPaper, kLine, kLine});
    resize(400, 240);
    show();  // lays the viewport out
    SetItems(&items, 80, -1, -1);
  }
  TrTextResult GetItemText(int item, std::span<const TRCTRLMARKCELL> cells, QPainter* painter, bool wantText,
                           std::u16string& text) override {
    for (const TRCTRLMARKCELL& c : cells) {
      handed[item].push_back(c);
      if (painter) painter->fillRect(c.rect, kMarkPaint);
    }
    if (wantText) text = texts[static_cast<std::size_t>(item)];
    return TrTextResult::kFinal;
  }
  // Clearing first leaves only the cells of this paint, which the count of three per row relies
  // on. The image is sized in device pixels, while painting stays in logical ones. The grey fill
  // makes a spot that was not painted differ from the test colours.
  QImage Render(qreal dpr = 1.0) {
    handed.clear();
    QImage image(viewport()->size() * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::gray);
    viewport()->render(&image);
    return image;
  }
  int Top(int row) const { return (row - GetTopRow()) * Logic().Metrics().rowHeight; }
  // Where the row's own glyph cell starts.
  int GlyphX(int row) const { return Logic().RowX(row) - Logic().Metrics().cellWidth; }

  TrItemArray items;
  std::vector<std::u16string> texts;
  // Keyed by item index, not by row; the two differ below a collapsed parent.
  std::map<int, std::vector<TRCTRLMARKCELL>> handed;
};

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST(CTrCtrlPaint, GlyphCellsTextAndMarkCellsPerRow) {
  PaintedCtrl ctrl(0);
  ctrl.SetMarkIconLayout(QSize(13, 15), 3);
  const TrMetrics& m = ctrl.Logic().Metrics();
  const QImage image = ctrl.Render();
  const int cm = m.cellMiddle;
  struct Case {
    const char* name;
    int row;
    int dx, dy;  // from the row's glyph cell and strip top
    bool line;
  };
  // A dx of `cm` is the middle of the row's own cell; `cm - m.cellWidth` is the same spot one cell
  // to the left, where the line of the parent's level runs. For A2b that cell belongs to A2, and a
  // line is expected because A3 follows.
  const Case cases[] = {
      {"A: minus bar of its box", 0, cm, m.rowMiddle, true},
      {"A: inside its minus box, above the bar", 0, cm, m.rowMiddle - m.boxArm, false},
      {"A: box edge", 0, m.box.left, m.rowMiddle, true},
      {"A1: T reaches the bottom", 1, cm, m.rowHeight - 1, true},
      {"A1: ancestor A has a sibling, so an I", 1, cm - m.cellWidth, 1, true},
      {"A2b: L stops at the middle", 4, cm, m.rowHeight - 1, false},
      {"A2b: L from the top", 4, cm, 1, true},
      {"A2b: A2 has a sibling (A3)", 4, cm - m.cellWidth, 1, true},
      {"B: plus bar of its collapsed box", 6, cm, m.rowMiddle - m.boxArm, true},
      {"B: level 0 has no line above", 6, cm, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor got = At(image, ctrl.GlyphX(c.row) + c.dx, ctrl.Top(c.row) + c.dy);
    EXPECT_EQ(got == kLine, c.line) << got.name().toStdString();
  }
  // Mark cells handed to the owner, in client coordinates, and painted by it.
  for (int row : {0, 3, 6}) {
    SCOPED_TRACE(row);
    int item = -1;
    ctrl.GetRowItem(row, &item);
    ASSERT_EQ(ctrl.handed[item].size(), 3u);
    for (int col = 0; col < 3; ++col) {
      // Columns are 12 apart, one less than the icon width of 13, so neighbours share a pixel
      // column: the cells cover 0 to 12, 12 to 24 and 24 to 36.
      const QRect expected(ctrl.Logic().RowX(row) + 12 * col, ctrl.Top(row) + m.iconTop, 13, 15);
      EXPECT_EQ(ctrl.handed[item][static_cast<std::size_t>(col)].rect, expected);
      EXPECT_EQ(ctrl.handed[item][static_cast<std::size_t>(col)].column, col);
    }
    EXPECT_EQ(At(image, ctrl.Logic().RowX(row) + 1, ctrl.Top(row) + m.iconTop + 1), kMarkPaint);
  }
  // The text starts an inset after the band; nothing is inked before it.
  const int textX = ctrl.Logic().RowX(0) + m.markBandWidth;
  bool inkBefore = false;
  bool inkAfter = false;
  for (int y = ctrl.Top(0); y < ctrl.Top(0) + m.rowHeight; ++y) {
    for (int x = textX; x < textX + m.textInset; ++x) inkBefore |= At(image, x, y) != kPaper;
    for (int x = textX + m.textInset; x < textX + m.textInset + 2 * m.charW; ++x) inkAfter |= At(image, x, y) != kPaper;
  }
  EXPECT_FALSE(inkBefore);
  EXPECT_TRUE(inkAfter);
}

TEST(CTrCtrlPaint, ListModeDrawsThreadLinesWithoutBoxes) {
  PaintedCtrl ctrl(TRCS_LIST);
  const TrMetrics& m = ctrl.Logic().Metrics();
  const QImage image = ctrl.Render();
  const int cm = m.cellMiddle;
  struct Case {
    const char* name;
    int row;
    int dx, dy;  // from the row's own glyph cell and strip top
    bool line;
  };
  const Case cases[] = {
      {"A2 (level 1, children): T, no box edge", 2, m.box.left, m.rowMiddle, false},
      {"A2: T reaches the bottom", 2, cm, m.rowHeight - 1, true},
      {"A2a (level 2): its own T", 3, cm, m.rowHeight - 1, true},
      {"A2a: the column of A2, which has a later sibling", 3, cm - m.cellWidth, 1, true},
      {"A2b: L", 4, cm, m.rowHeight - 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(At(image, ctrl.GlyphX(c.row) + c.dx, ctrl.Top(c.row) + c.dy) == kLine, c.line);
  }
  // A level-0 row has no glyph at all: nothing of the line colour left of its text.
  for (int x = 0; x < ctrl.Logic().RowX(0); ++x)
    for (int y = 0; y < m.rowHeight; ++y) ASSERT_NE(At(image, x, y), kLine) << x << "," << y;
}

TEST(CTrCtrlPaint, NoMarksRowStartsTextAfterItsGlyph) {
  PaintedCtrl ctrl(0);
  // Set straight in the attached array; the paint must honour it without another SetItems.
  ctrl.items[test::kItemA1].flags |= TRIF_NOMARKS;
  ctrl.SetMarkIconLayout(QSize(13, 15), 3);
  ctrl.SetSelectionActive(true);
  ctrl.SetCurrentRow(1);
  const QImage image = ctrl.Render();
  EXPECT_TRUE(ctrl.handed[test::kItemA1].empty());
  const int x = ctrl.Logic().RowX(1);
  // With no mark band the selected text rectangle begins at RowX itself, so the pixel at x is
  // filled and the one to its left is not.
  EXPECT_EQ(At(image, x, ctrl.Top(1) + 1), kSelPaper);
  EXPECT_NE(At(image, x - 1, ctrl.Top(1) + 1), kSelPaper);
}

TEST(CTrCtrlPaint, SelectionLooksWithAndWithoutFocus) {
  struct Case {
    const char* name;
    uint32_t style;
    bool active;
    QColor inside;  // a pixel inside the text rectangle
    QColor edge;    // its top-left corner
  };
  // The corner has the selection colour in all three cases, so it cannot tell a frame from a fill;
  // the pixel one step in from both edges can.
  const Case cases[] = {
      {"active selection is filled", 0, true, kSelPaper, kSelPaper},
      {"inactive selection is framed", 0, false, kPaper, kSelPaper},
      {"full select stays filled after focus loss", TRCS_FULLSELECT, false, kSelPaper, kSelPaper},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintedCtrl ctrl(c.style);
    ctrl.SetCurrentRow(2);
    ctrl.SetSelectionActive(c.active);
    const QImage image = ctrl.Render();
    const int x = ctrl.Logic().RowX(2);
    EXPECT_EQ(At(image, x + 1, ctrl.Top(2) + 1), c.inside);
    EXPECT_EQ(At(image, x, ctrl.Top(2)), c.edge);
  }
}

TEST(CTrCtrlPaint, FocusFrameOnlyWithoutFullSelect) {
  for (uint32_t style : {0u, static_cast<uint32_t>(TRCS_FULLSELECT)}) {
    SCOPED_TRACE(style);
    PaintedCtrl ctrl(style);
    ctrl.show();
    ctrl.SetCurrentRow(1);
    ctrl.Logic().FocusIn();  // as a focus event would
    ctrl.SetSelectionActive(true);
    const QImage image = ctrl.Render();
    const int x = ctrl.Logic().RowX(1);
    // The dotted frame alternates text and background colours along its top edge.
    const QColor a = At(image, x, ctrl.Top(1));
    const QColor b = At(image, x + 1, ctrl.Top(1));
    // Neighbouring pixels differ where the dotted frame runs; with full select there is no frame
    // and they match.
    EXPECT_EQ(a != b, style == 0) << a.name().toStdString() << " " << b.name().toStdString();
  }
}

TEST(CTrCtrlPaint, TabStopsSetTextWidths) {
  PaintedCtrl ctrl(TRCS_LIST);
  ctrl.texts[0] = u"ab\t\tc";  // the second tab has no stop
  ctrl.texts[1] = u"abcdefgh\tc";  // the first column is already full
  // One stop, at 4 widths of '0'. In row 0 "ab" takes 2, so c starts at 4 and the tab without a
  // stop adds nothing: 4 units plus c. In row 1 the eight letters are already past the stop, so
  // the width is theirs plus c.
  ctrl.SetTabStops({4});
  (void)ctrl.Render();
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const QFontMetrics fixed(font);
  const int unit = fixed.horizontalAdvance(QLatin1Char('0'));
  const int c = fixed.horizontalAdvance(QLatin1Char('c'));
  EXPECT_EQ(static_cast<int>(ctrl.items[0].textWidth), 4 * unit + c);
  int full = 0;
  for (QChar ch : QStringLiteral("abcdefgh")) full += fixed.horizontalAdvance(ch);
  EXPECT_EQ(static_cast<int>(ctrl.items[1].textWidth), full + c);
}

TEST(CTrCtrlPaint, DevicePixelRatioTwoDrawsWholeDevicePixels) {
  PaintedCtrl ctrl(0);
  const TrMetrics& m = ctrl.Logic().Metrics();
  const QImage image = ctrl.Render(2.0);
  ASSERT_EQ(image.width(), ctrl.viewport()->width() * 2);
  // A1's T: the vertical line covers both device columns of its logical pixel.
  const int x = (ctrl.GlyphX(1) + m.cellMiddle) * 2;
  // The last logical line of the row is sampled, where the T has just its vertical stroke. Logical
  // column n covers device columns 2n and 2n + 1, so those two are line, and 2n - 1 and 2n + 2
  // beside them are not.
  const int y = (ctrl.Top(1) + m.rowHeight - 1) * 2;
  EXPECT_EQ(At(image, x, y), kLine);
  EXPECT_EQ(At(image, x + 1, y + 1), kLine);
  EXPECT_NE(At(image, x - 1, y), kLine);
  EXPECT_NE(At(image, x + 2, y), kLine);
}

TEST(CTrCtrlPaint, LongTabbedTextPaintsAndMeasures) {
  PaintedCtrl ctrl(TRCS_LIST | TRCS_TIPS | TRCS_HSCROLL);
  std::u16string longText;
  // Every seventh character is a tab, 1429 in all, against three stops, so nearly all of them have
  // no stop to go to.
  for (int i = 0; i < 10000; ++i) longText += (i % 7 == 0) ? u'\t' : u'x';
  ctrl.texts[0] = longText;
  ctrl.SetTabStops({2, 3, 4});
  (void)ctrl.Render();
  // A loose bound: it shows that the stored width is not cut off at the 400 pixels of the control.
  EXPECT_GT(ctrl.items[0].textWidth, 1000u);
}

}  // namespace
}  // namespace taruvo
