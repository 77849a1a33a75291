#include "tests/support/ui/QtWait.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace taruvo::test {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void WhenModalAppears(std::function<void(QWidget*)> handle, int timeoutMs) {
  // A polling timer rather than a single shot: the dialog may need several
  // event-loop turns before it is shown and active.
  auto* timer = new QTimer(qApp);
  auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, handle = std::move(handle)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible()) {
      timer->stop();
      timer->deleteLater();
      handle(modal);
    } else if (deadline->hasExpired()) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

}  // namespace taruvo::test
