// QApplication::beep as the system beep.
#include "foundation/ui/QtSystemBeep.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

namespace taruvo {

// Off the application's thread the beep is queued, so this call returns at once and the sound
// waits for the event loop.
void QtSystemBeep::Beep() {
  if (qApp == nullptr) return;
  if (QThread::currentThread() == qApp->thread()) {
    QApplication::beep();
  } else {
    QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
  }
}

}  // namespace taruvo
