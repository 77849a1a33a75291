// mailto: drafts kept until the send dialog exists.
#include "app/core/waiting/WaitingSendDialogOpener.h"

#include <cstdio>
#include <string>

#include "foundation/WaitingNotice.h"

namespace taruvo {

void WaitingSendDialogOpener::OpenSendDialog(const MailtoDraft& draft) {
  NoteWaitingUse("WaitingSendDialogOpener");
  m_requests.push_back(draft);
  // Addresses, subjects and bodies are the user's own: the log only says
  // that a request came.
  std::fprintf(stderr, "taruvo: a mailto request is waiting for the send dialog\n");
}

}  // namespace taruvo
