// The view that hosts a tree and list control: notifications reach the
// view, a control without a view answers the defaults, and the wheel is
// the view's first.
#include "ui/treelist/CTrView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "tests/ui/treelist/TrFixture.h"

namespace taruvo {
namespace {

// Checks the traffic between a view and the control inside it. ListView supplies the items and
// texts and records what the control reports through the overridden methods. Tests act on the
// inner control or send a wheel event to its viewport, then read the records or the control's
// state. The last test uses a control with no view, where the control's own answers count.
class ListView : public CTrView {
 public:
  ListView() {
    test::FillFixture(items, texts);
    resize(300, 120);
    show();
    Ctrl().SetItems(&items, 80, -1, -1);
  }
  // A virtual call made inside the base constructor would not reach this override, so the control
  // has to be created later for TRCS_LIST to be in its style.
  uint32_t GetCtrlStyle(uint32_t style) override { return style | TRCS_LIST; }
  void OnCurrentRowChanged(int row) override { currentRows.push_back(row); }
  void OnSelectionChanged() override { ++selectionChanges; }
  int GetWheelScrollLines(Qt::KeyboardModifiers, int, QPoint) override { return 1; }
  bool OnCtrlWheel(QWheelEvent*) override { return takeWheel; }
  TrTextResult GetItemText(int item, std::span<const TRCTRLMARKCELL>, QPainter*, bool wantText,
                           std::u16string& text) override {
    if (wantText) text = texts[static_cast<std::size_t>(item)];
    return TrTextResult::kFinal;
  }

  TrItemArray items;
  std::vector<std::u16string> texts;
  std::vector<int> currentRows;
  int selectionChanges = 0;
  bool takeWheel = false;
};

// A delta of -120 is one notch down. sendEvent delivers before it returns, so the caller can check
// the result at once.
void Wheel(QWidget* target, int delta) {
  const QPoint local(10, 10);
  QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

TEST(CTrView, HostsAListControlThatReportsToTheView) {
  ListView view;
  CXTrCtrl& ctrl = view.Ctrl();
  EXPECT_EQ(ctrl.objectName(), QStringLiteral("10"));
  EXPECT_TRUE(ctrl.Style() & TRCS_LIST);
  EXPECT_EQ(ctrl.geometry(), view.rect());
  ctrl.SetCurrentRow(4);
  EXPECT_EQ(view.currentRows.back(), 4);
  EXPECT_EQ(view.selectionChanges, 1);
  view.resize(320, 160);
  EXPECT_EQ(ctrl.geometry(), view.rect());
}

TEST(CTrView, WheelGoesToTheViewFirst) {
  struct Case {
    const char* name;
    bool viewTakesIt;
    int top;
  };
  // With one line a notch, the same event leaves the top at 0 when the view takes it and moves it
  // to 1 when the control scrolls.
  const Case cases[] = {{"view handles it", true, 0}, {"view passes it on", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView view;
    view.takeWheel = c.viewTakesIt;
    Wheel(view.Ctrl().viewport(), -120);
    EXPECT_EQ(view.Ctrl().GetTopRow(), c.top);
  }
}

TEST(CTrView, ControlWithoutAViewAnswersTheDefaults) {
  CXTrCtrl ctrl(0);
  // Filled beforehand, so the test shows that the default answer empties the text.
  std::u16string text = u"left over";
  int width = 80;
  EXPECT_TRUE(ctrl.OnItemDblClk(0, {}));
  EXPECT_TRUE(ctrl.OnMouseDownFilter({}, {}));
  EXPECT_EQ(ctrl.GetWheelScrollLines({}, 120, {}), 3);
  EXPECT_FALSE(ctrl.OnItemMouseDown(0, {}));
  EXPECT_FALSE(ctrl.OnItemContextMenu(0, {}));
  EXPECT_FALSE(ctrl.OnExpandItem(0, width));
  EXPECT_EQ(ctrl.GetItemText(0, {}, nullptr, true, text), TrTextResult::kFinal);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(ctrl.OnDragEnter(nullptr, {}, {}), Qt::IgnoreAction);
  EXPECT_FALSE(ctrl.OnDrop(nullptr, Qt::CopyAction, {}));
  ctrl.OnSetFocus();
  EXPECT_TRUE(ctrl.Logic().SelectionActive());
  ctrl.OnKillFocus();
  EXPECT_FALSE(ctrl.Logic().SelectionActive());
}

}  // namespace
}  // namespace taruvo
