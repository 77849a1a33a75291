// mailto: requests on their way to the send dialog.
#include "app/core/SendDialogOpener.h"

#include <cstdio>


namespace taruvo {

void RecordingSendDialogOpener::OpenSendDialog(const MailtoDraft& draft) {
  m_requests.push_back(draft);
  // Addresses, subjects and bodies are the user's own: the log only says
  // that a request came.
  std::fprintf(stderr, "taruvo: a mailto request is waiting for the send dialog\n");
}

bool OpenMailtoRequest(std::u16string_view text, bool askAlways, SendDialogOpener& opener) {
  MailtoDraft draft;
  switch (ParseMailtoUrl(text, askAlways, draft)) {
    case MailtoResult::kDecoded: opener.OpenSendDialog(draft); return true;
    case MailtoResult::kCancelled: return false;
    case MailtoResult::kRefused:
      std::fprintf(stderr, "taruvo: refused a mailto: request holding a NUL byte\n");
      return false;
  }
  return false;
}

}  // namespace taruvo
