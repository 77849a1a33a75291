// Turning handed-over requests into posted work on the owner's UI thread.
#include "app/instance/InstanceRequests.h"

#include <QMetaObject>

namespace taruvo {

void TakeInstanceRequests(InstanceServer& server, const InstanceRequestHooks& hooks) {
  if (auto text = server.TakeMailtoRequest()) {
    QMetaObject::invokeMethod(
        &server, [open = hooks.openMailto, text = std::move(*text)] { open(text); }, Qt::QueuedConnection);
  }
  if (hooks.accessBusy && hooks.accessBusy()) return;
  if (auto access = server.TakeAccessRequest()) {
    QMetaObject::invokeMethod(
        &server, [start = hooks.startAccess, access = *access] { start(access); }, Qt::QueuedConnection);
  }
}

}  // namespace taruvo
