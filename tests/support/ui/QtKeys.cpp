// Keys for Qt tests.
#include "tests/support/ui/QtKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace taruvo::test {

// Both events are sent, not posted: each is handled before sendEvent returns, so the widget must
// still exist after the press.
void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

}  // namespace taruvo::test
