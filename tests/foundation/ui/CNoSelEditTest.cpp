/*
 * Sends focus events straight to edits that are not shown and checks that caret and selection
 * survive keyboard focus. A plain QLineEdit given the same event is the control.
 */
#include "foundation/ui/CNoSelEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

// QLineEdit looks at the reason to decide whether to select all. sendEvent delivers before it
// returns, so callers can check at once.
void FocusBy(QWidget& widget, Qt::FocusReason reason) {
  QFocusEvent in(QEvent::FocusIn, reason);
  QApplication::sendEvent(&widget, &in);
}

TEST(CNoSelEdit, KeyboardFocusKeepsCaretAndSelection) {
  CNoSelEdit edit;
  edit.setText(QStringLiteral("user@example.jp"));
  edit.setCursorPosition(4);
  FocusBy(edit, Qt::TabFocusReason);
  EXPECT_FALSE(edit.hasSelectedText());
  EXPECT_EQ(edit.cursorPosition(), 4);

  // Seven characters from position 5, just after the "@", are "example".
  edit.setSelection(5, 7);
  FocusBy(edit, Qt::BacktabFocusReason);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("example"));

  // An ordinary edit selects everything: the difference is the point.
  QLineEdit plain;
  plain.setText(QStringLiteral("user@example.jp"));
  plain.setCursorPosition(4);
  FocusBy(plain, Qt::TabFocusReason);
  EXPECT_EQ(plain.selectedText(), plain.text());
}

}  // namespace
}  // namespace taruvo
