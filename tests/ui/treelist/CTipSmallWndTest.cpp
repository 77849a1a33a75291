// The in-place tip: shown over a cut-off row, hidden soon after a still
// cursor leaves it, and passing a click on to the row under it.
#include "ui/treelist/CTipSmallWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include "tests/support/ui/QtWait.h"
#include "tests/ui/treelist/TrFixture.h"
#include "ui/treelist/CTrCtrl.h"

namespace taruvo {
namespace {

class TipCtrl : public CTrCtrl {
 public:
  explicit TipCtrl(uint32_t extraStyle = 0) : CTrCtrl(TRCS_LIST | TRCS_TIPS | extraStyle) {
    test::FillFixture(items, texts);
    texts[3] = std::u16string(200, u'x');
    // Too low for the twelve rows in any font: the vertical bar shows, and
    // the client area narrows, as soon as the items arrive.
    resize(300, 120);
    show();
    SetItems(&items, 80, -1, -1);
  }
  TrTextResult GetItemText(int item, std::span<const TRCTRLMARKCELL>, QPainter*, bool wantText,
                           std::u16string& text) override {
    if (wantText) text = texts[static_cast<std::size_t>(item)];
    return TrTextResult::kFinal;
  }
  QPoint RowPoint(int row) const {
    const TrMetrics& m = Logic().Metrics();
    return {Logic().RowX(row) + m.textInset + 20, row * m.rowHeight + m.rowMiddle};
  }
  bool OnItemDblClk(int row, QPoint) override {
    doubleClicked.push_back(row);
    return false;
  }
  TrItemArray items;
  std::vector<std::u16string> texts;
  std::vector<int> doubleClicked;
};

void Press(QWidget* target, QPoint local) {
  const QPoint global = target->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

TEST(CTipSmallWnd, ShowsOverACutOffRowOnly) {
  TipCtrl ctrl;
  ctrl.Logic().MouseMove(ctrl.RowPoint(1), Qt::NoButton);  // "A1" fits
  EXPECT_FALSE(ctrl.Tip()->IsShown());
  ctrl.Logic().MouseMove(ctrl.RowPoint(3), Qt::NoButton);
  ASSERT_TRUE(ctrl.Tip()->IsShown());
  EXPECT_EQ(ctrl.Tip()->Text(), ctrl.texts[3]);
  const TrMetrics& m = ctrl.Logic().Metrics();
  EXPECT_EQ(ctrl.Tip()->geometry().topLeft(), ctrl.viewport()->mapToGlobal(QPoint(ctrl.Logic().RowX(3), 3 * m.rowHeight)));
  EXPECT_EQ(ctrl.Tip()->height(), m.rowHeight);
  ctrl.SetTopRow(1, true);  // every scroll hides it
  EXPECT_FALSE(ctrl.Tip()->IsShown());
}

// The columns of `image` that hold ink (any pixel other than `background`)
// from x to x + width.
std::vector<bool> InkColumns(const QImage& image, int x, int width, QColor background) {
  std::vector<bool> ink(static_cast<std::size_t>(width), false);
  for (int c = 0; c < width; ++c)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixelColor(x + c, y) != background) ink[static_cast<std::size_t>(c)] = true;
  return ink;
}

TEST(CTipSmallWnd, DrawsARowWithTabsAtTheRowsPositions) {
  // Tab columns as a mail list has them: the tip's date and subject stand
  // where the row's do, not a tab's width to the left.
  const struct {
    const char16_t* text;
    std::vector<int> stops;
  } cases[] = {
      {u"ab\tcd\tef ", {12, 24}},
      {u"\t12/24\t\u4ef6\u540d \u4ef6\u540d", {6, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    TipCtrl ctrl;
    ctrl.SetTabStops(c.stops);
    ctrl.texts[3] = std::u16string(c.text) + std::u16string(200, u'x');
    ctrl.viewport()->update();
    ctrl.Logic().MouseMove(ctrl.RowPoint(3), Qt::NoButton);
    ASSERT_TRUE(ctrl.Tip()->IsShown());
    const TrMetrics& m = ctrl.Logic().Metrics();
    const QImage tip = ctrl.Tip()->grab().toImage();
    const QImage row = ctrl.viewport()->grab(QRect(ctrl.Logic().RowX(3), 3 * m.rowHeight, tip.width(), m.rowHeight)).toImage();
    // The part of the row the viewport shows, less the inset at its edge.
    const int width = std::min(tip.width(), row.width()) - m.textInset - 4;
    ASSERT_GT(width, 0);
    const QColor background = tip.pixelColor(0, 0);
    EXPECT_EQ(InkColumns(tip, 0, width, background), InkColumns(row, 0, width, background));
  }
}

// Not a tip case, but the same wide row: a page across on the horizontal
// bar is four cells, a step one.
TEST(CTipSmallWnd, AWideRowScrollsAcrossByFourCellsAPage) {
  TipCtrl ctrl(TRCS_HSCROLL);
  ctrl.SetItems(&ctrl.items, 3000, -1, -1);  // rows wider than the control
  QScrollBar* bar = ctrl.horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 8);
  ASSERT_GT(bar->pageStep(), 4) << "the bar's own page would move farther";
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(ctrl.Logic().GetHScrollPos(), 4);
  EXPECT_EQ(bar->value(), 4);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(ctrl.Logic().GetHScrollPos(), 5);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(ctrl.Logic().GetHScrollPos(), 1);
  EXPECT_EQ(bar->value(), 1);
}

TEST(CTipSmallWnd, HidesSoonAfterAStillCursorLeaves) {
  TipCtrl ctrl;
  QPoint cursor = ctrl.viewport()->mapToGlobal(ctrl.RowPoint(3));
  ctrl.Tip()->SetCursorSource([&cursor] { return cursor; });
  ctrl.Logic().MouseMove(ctrl.RowPoint(3), Qt::NoButton);
  ASSERT_TRUE(ctrl.Tip()->IsShown());
  // While the cursor stays on it, it stays.
  EXPECT_FALSE(test::WaitUntil([&] { return !ctrl.Tip()->IsShown(); }, 3 * CTipSmallWnd::kCheckMs));
  cursor = ctrl.Tip()->geometry().bottomRight() + QPoint(5, 5);  // no mouse event follows
  // Its own check notices: no mouse event would ever hide it otherwise.
  EXPECT_TRUE(test::WaitUntil([&] { return !ctrl.Tip()->IsShown(); }));
}

TEST(CTipSmallWnd, AClickOnTheTipReachesTheRow) {
  for (bool clickThrough : {false, true}) {
    SCOPED_TRACE(clickThrough);
    TipCtrl ctrl;
    ctrl.SetClickThroughTip(clickThrough);
    ctrl.SetCurrentRow(0);
    ctrl.Logic().MouseMove(ctrl.RowPoint(3), Qt::NoButton);
    ASSERT_TRUE(ctrl.Tip()->IsShown());
    Press(ctrl.Tip(), QPoint(10, 3));
    EXPECT_EQ(ctrl.Logic().CurrentRow(), 3);
    // Selecting the row scrolls it into view, which hides the tip either way.
    EXPECT_FALSE(ctrl.Tip()->IsShown());
  }
}

TEST(CTipSmallWnd, TwoForwardedPressesMakeADoubleClick) {
  TipCtrl ctrl;
  ctrl.SetClickThroughTip(false);
  // Each press reaches the control as a press; the second, close in time
  // and place, is a double click on the row.
  for (int i = 0; i < 2; ++i) {
    ctrl.Logic().MouseMove(ctrl.RowPoint(3), Qt::NoButton);
    ASSERT_TRUE(ctrl.Tip()->IsShown());
    Press(ctrl.Tip(), QPoint(10, 3));
  }
  EXPECT_EQ(ctrl.doubleClicked, (std::vector<int>{3}));
  EXPECT_EQ(ctrl.Logic().CurrentRow(), 3);
}

}  // namespace
}  // namespace taruvo
