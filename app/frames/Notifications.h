// Delivering the internal notification: sent (synchronous, one receiver),
// posted (queued, any thread) and broadcast to every child frame over a
// snapshot of the MDI area's windows.
#pragma once

#include <cstdint>
#include <functional>

#include "appcore/NotificationCodes.h"

class QMdiArea;
class QMdiSubWindow;
class QObject;

namespace taruvo {

// Implemented by every window that takes notifications. Codes a receiver
// does not know answer 0.
class NotificationReceiver {
 public:
  virtual ~NotificationReceiver() = default;
  virtual std::int64_t OnNotification(const Notification& notification) = 0;
};

// Makes a pane of a mail window answer code 39 (kNotifyIdentifyPane) with
// kPaneIdentification.
void MarkAsPane(QObject* pane);

// Synchronous; 0 when the object takes no notifications. User-interface thread.
std::int64_t SendNotification(QObject* receiver, std::uint32_t code, std::uint64_t value = 0);

// Queued to the receiver's thread; callable from any thread while the
// receiver exists. Dropped when the receiver is gone by then.
void PostNotification(QObject* receiver, std::uint32_t code, std::uint64_t value = 0);

// Calls `visit` on each child frame of the area, in the area's order. The
// list is taken first; a window closed by an earlier call is skipped.
void ForEachChildFrame(QMdiArea* area, const std::function<void(QMdiSubWindow&)>& visit);

// Sends to each child frame of the area, as ForEachChildFrame visits them.
void BroadcastToChildFrames(QMdiArea* area, std::uint32_t code, std::uint64_t value = 0);

}  // namespace taruvo
