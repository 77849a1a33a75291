// The owner's idle-pass step for handed-over requests: a mailto: URL goes to
// the send dialog, an access request to the access start (unless an access
// runs or its dialog is open: the request then waits, and its sender gives
// up after 3 s). Both are posted, so that neither runs inside the idle pass.
#pragma once

#include <functional>
#include <string>

#include "app/instance/InstanceServer.h"

namespace taruvo {

struct InstanceRequestHooks {
  // An access runs or the Access dialog is visible.
  std::function<bool()> accessBusy;
  // Notification 600: open the send dialog for the text after "mailto:".
  std::function<void(const std::u16string&)> openMailto;
  // Notification 700: start the access with the request's options.
  std::function<void(const AccessRequest&)> startAccess;
};

// Takes what waits in the server's slots and posts it to the hooks.
void TakeInstanceRequests(InstanceServer& server, const InstanceRequestHooks& hooks);

}  // namespace taruvo
