// Ctrl+Tab and Ctrl+Shift+Tab over a tabbed dialog's pages.
#include "foundation/ui/TabPageKeys.h"

#include <QKeyEvent>
#include <QTabWidget>

namespace taruvo {

bool TurnTabPageByKey(QTabWidget& tabs, const QKeyEvent& event) {
  if ((event.modifiers() & Qt::ControlModifier) == 0) return false;
  if (event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab) return false;
  const int count = tabs.count();
  if (count == 0) return false;
  // Going back adds count - 1 instead of subtracting one, so the remainder is never negative: with
  // four pages, page 0 goes to (0 + 3) % 4 = 3.
  const int step = event.key() == Qt::Key_Backtab ? count - 1 : 1;
  tabs.setCurrentIndex((tabs.currentIndex() + step) % count);
  return true;
}

}  // namespace taruvo
