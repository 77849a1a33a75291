// Ctrl+Tab and Ctrl+Shift+Tab pressed on a tabbed dialog's control outside
// its pages (its OK button, where the focus is as it opens), as a user's
// keyboard would.
#pragma once

#include <gtest/gtest.h>

#include <QTabWidget>

#include "tests/support/ui/QtKeys.h"

namespace taruvo::test {

// From the first page: Ctrl+Tab shows the second, and Ctrl+Shift+Tab twice
// goes round to the last.
inline void ExpectCtrlTabTurnsThePages(QTabWidget& tabs, QWidget* focus) {
  ASSERT_NE(focus, nullptr);
  ASSERT_GE(tabs.count(), 2);
  tabs.setCurrentIndex(0);
  focus->setFocus();
  PressKey(focus, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs.currentIndex(), 1);
  PressKey(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  PressKey(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(tabs.currentIndex(), tabs.count() - 1);
}

}  // namespace taruvo::test
