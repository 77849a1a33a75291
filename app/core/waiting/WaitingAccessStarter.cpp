// Access requests kept until the access start exists.
#include "app/core/waiting/WaitingAccessStarter.h"

#include <cstdio>

#include "foundation/WaitingNotice.h"

namespace taruvo {

void WaitingAccessStarter::StartAccess(const AccessRequest& request) {
  NoteWaitingUse("WaitingAccessStarter");
  m_requests.push_back(request);
  std::fprintf(stderr, "taruvo: access request waiting for the access start: %s\n",
               AccessOptionsText(request.options).c_str());
}

}  // namespace taruvo
