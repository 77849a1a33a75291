// Delivering the internal notification: sent (synchronous, one receiver),
// posted (queued, any thread, the payload owned by the delivery) and
// broadcast to every child frame over a snapshot of the MDI area's windows.
#pragma once

#include <cstdint>
#include <memory>

#include "app/core/NotificationCodes.h"

class QMdiArea;
class QObject;

namespace taruvo {

// Implemented by every window that takes notifications. Codes a receiver
// does not know answer 0.
class NotificationReceiver {
 public:
  virtual ~NotificationReceiver() = default;
  virtual std::int64_t OnNotification(const Notification& notification) = 0;
};

// Synchronous; 0 when the object takes no notifications. User-interface thread.
std::int64_t SendNotification(QObject* receiver, std::uint32_t code, std::uint64_t value = 0,
                              NotificationPayload* payload = nullptr);

// Queued to the receiver's thread; callable from any thread while the
// receiver exists. The payload is destroyed after the receiver has handled
// it, or unhandled when the receiver is gone by then.
void PostNotification(QObject* receiver, std::uint32_t code, std::uint64_t value = 0,
                      std::unique_ptr<NotificationPayload> payload = nullptr);

// Sends to each child frame of the area, in the area's order. The list is
// taken first; a window closed by an earlier receiver is skipped.
void BroadcastToChildFrames(QMdiArea* area, std::uint32_t code, std::uint64_t value = 0,
                            NotificationPayload* payload = nullptr);

}  // namespace taruvo
