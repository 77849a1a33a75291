// Sending, posting and broadcasting the internal notification.
#include "app/frames/Notifications.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>

namespace taruvo {

std::int64_t SendNotification(QObject* receiver, std::uint32_t code, std::uint64_t value,
                              NotificationPayload* payload) {
  auto* target = dynamic_cast<NotificationReceiver*>(receiver);
  if (!target) return 0;
  return target->OnNotification(Notification{code, value, payload});
}

void PostNotification(QObject* receiver, std::uint32_t code, std::uint64_t value,
                      std::unique_ptr<NotificationPayload> payload) {
  // Qt copies queued functors, so the payload travels in a shared pointer;
  // the last copy (after the call, or when the call is dropped) frees it.
  std::shared_ptr<NotificationPayload> shared(std::move(payload));
  QPointer<QObject> guard(receiver);
  QMetaObject::invokeMethod(
      receiver,
      [guard, code, value, shared] {
        if (guard) (void)SendNotification(guard.data(), code, value, shared.get());
      },
      Qt::QueuedConnection);
}

void BroadcastToChildFrames(QMdiArea* area, std::uint32_t code, std::uint64_t value,
                            NotificationPayload* payload) {
  if (!area) return;
  QList<QPointer<QMdiSubWindow>> snapshot;
  // Top window first, as the frames lie on the screen.
  for (QMdiSubWindow* window : area->subWindowList(QMdiArea::StackingOrder)) snapshot.prepend(window);
  for (const QPointer<QMdiSubWindow>& window : snapshot) {
    // A window that an earlier receiver closed (and deleted, or is about to)
    // is no longer a window here.
    if (window && !window->property("taruvoClosed").toBool()) {
      (void)SendNotification(window.data(), code, value, payload);
    }
  }
}

}  // namespace taruvo
