#include "tests/support/ui/QtWait.h"

#include <gtest/gtest.h>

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

namespace {

// Polls for an active modal widget that `wanted` accepts; a polling timer
// rather than a single shot: the dialog may need several event-loop turns
// before it is shown and active. `expired` runs when none came in time.
void WhenActiveModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> handle, int timeoutMs,
                     std::function<void()> expired) {
  auto* timer = new QTimer(qApp);
  auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer,
                   [timer, deadline, wanted = std::move(wanted), handle = std::move(handle),
                    expired = std::move(expired)] {
                     QWidget* modal = QApplication::activeModalWidget();
                     if (modal != nullptr && modal->isVisible() && wanted(modal)) {
                       timer->stop();
                       timer->deleteLater();
                       handle(modal);
                     } else if (deadline->hasExpired()) {
                       timer->stop();
                       timer->deleteLater();
                       if (expired) expired();
                     }
                   });
  timer->start();
}

}  // namespace

void WhenModalAppears(std::function<void(QWidget*)> handle, int timeoutMs) {
  WhenActiveModal([](QWidget*) { return true; }, std::move(handle), timeoutMs, {});
}

void WhenDialogNamed(const QString& name, std::function<void(QWidget*)> handle, int timeoutMs) {
  WhenActiveModal([name](QWidget* modal) { return modal->objectName() == name; }, std::move(handle), timeoutMs,
                  [name] { ADD_FAILURE() << "no dialog " << name.toStdString() << " appeared"; });
}

}  // namespace taruvo::test
