/*
 * Checks how a context menu is built from a list of command ids, with labels borrowed from the
 * main menu, and where it opens when no mouse position is given.
 */
#include "foundation/ui/ContextMenus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(ContextMenus, PopupLabelDropsMnemonicAndShortcut) {
  struct Case {
    const char* label;
    const char* popup;
  };
  // A parenthesised group goes as a whole, nested ones included, and so does everything from the
  // tab on. "A (b (c)) d" keeps the blanks on both sides of the group, hence two in the result. An
  // ampersand outside parentheses stays.
  const Case kCases[] = {
      {"開く(&O)\tCtrl+O", "開く"},
      {"返信(&R)...", "返信..."},
      {"&Save", "&Save"},
      {"A (b (c)) d\te", "A  d"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(PopupLabel(QString::fromUtf8(c.label)), QString::fromUtf8(c.popup));
  }
}

TEST(ContextMenus, PopupTakesLabelsFromTheMainMenuById) {
  QMenuBar bar;
  QMenu* file = bar.addMenu(QStringLiteral("ファイル(&F)"));
  file->addAction(QStringLiteral("開く(&O)\tCtrl+O"))->setData(57601);
  QMenu* sub = file->addMenu(QStringLiteral("送る"));
  // Placed in a submenu, so the search by id has to go below the top level.
  sub->addAction(QStringLiteral("転送(&W)"))->setData(32801);

  QMenu popup;
  // 0 makes a separator. 99999 is not in the bar but still gets an item, with empty text and its
  // id, so items and ids keep the same positions.
  const int ids[] = {57601, 0, 32801, 99999};
  BuildCommandPopupMenu(popup, bar, ids);
  const QList<QAction*> items = popup.actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), QStringLiteral("開く"));
  EXPECT_EQ(items[0]->data().toInt(), 57601);
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), QStringLiteral("転送"));
  EXPECT_EQ(items[3]->text(), QString());
  EXPECT_EQ(items[3]->data().toInt(), 99999);
}

TEST(ContextMenus, KeyboardPointBecomesTheWidgetCentre) {
  QWidget widget;
  widget.setGeometry(100, 50, 200, 80);
  widget.show();
  const QPoint centre = widget.mapToGlobal(widget.rect().center());
  struct Case {
    const char* name;
    QPoint in;
    QPoint out;
  };
  // One negative coordinate is enough to choose the centre, which is in screen coordinates like
  // the point itself.
  const Case kCases[] = {
      {"menu key", QPoint(-1, -1), centre},
      {"one negative coordinate", QPoint(10, -1), centre},
      {"mouse point kept", QPoint(120, 70), QPoint(120, 70)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The function changes the point in place, so it works on a copy of the case's input.
    QPoint point = c.in;
    DefaultContextMenuPoint(widget, point);
    EXPECT_EQ(point, c.out);
  }
}

}  // namespace
}  // namespace taruvo
