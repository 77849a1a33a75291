// Sending, posting and broadcasting the internal notification.
#include "app/frames/Notifications.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>

namespace taruvo {

namespace {

constexpr char kPaneProperty[] = "taruvoPane";

}  // namespace

void MarkAsPane(QObject* pane) {
  if (pane) pane->setProperty(kPaneProperty, true);
}

std::int64_t SendNotification(QObject* receiver, std::uint32_t code, std::uint64_t value) {
  // A pane is a widget of a lower layer that takes no other notification:
  // it answers who it is and nothing else.
  if (code == kNotifyIdentifyPane && receiver && receiver->property(kPaneProperty).toBool()) {
    return kPaneIdentification;
  }
  auto* target = dynamic_cast<NotificationReceiver*>(receiver);
  if (!target) return 0;
  return target->OnNotification(Notification{code, value});
}

void PostNotification(QObject* receiver, std::uint32_t code, std::uint64_t value) {
  QPointer<QObject> guard(receiver);
  QMetaObject::invokeMethod(
      receiver,
      [guard, code, value] {
        if (guard) (void)SendNotification(guard.data(), code, value);
      },
      Qt::QueuedConnection);
}

void ForEachChildFrame(QMdiArea* area, const std::function<void(QMdiSubWindow&)>& visit) {
  if (!area) return;
  QList<QPointer<QMdiSubWindow>> snapshot;
  // Top window first, as the frames lie on the screen.
  for (QMdiSubWindow* window : area->subWindowList(QMdiArea::StackingOrder)) snapshot.prepend(window);
  for (const QPointer<QMdiSubWindow>& window : snapshot) {
    // A window that an earlier receiver closed (and deleted, or is about to)
    // is no longer a window here.
    if (window && !window->property("taruvoClosed").toBool()) visit(*window);
  }
}

void BroadcastToChildFrames(QMdiArea* area, std::uint32_t code, std::uint64_t value) {
  ForEachChildFrame(area, [code, value](QMdiSubWindow& window) { (void)SendNotification(&window, code, value); });
}

}  // namespace taruvo
