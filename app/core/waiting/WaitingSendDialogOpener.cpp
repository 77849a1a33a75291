// mailto: drafts kept until the send dialog exists.
#include "app/core/waiting/WaitingSendDialogOpener.h"

#include <cstdio>
#include <string>

#include "foundation/WaitingNotice.h"
#include "platform/WideText.h"

namespace taruvo {

void WaitingSendDialogOpener::OpenSendDialog(const MailtoDraft& draft) {
  NoteWaitingUse("WaitingSendDialogOpener");
  m_requests.push_back(draft);
  std::string line;
  for (const MailtoHeader& header : draft.headers) {
    line += Utf16ToUtf8(header.name) + ": " + Utf16ToUtf8(header.value) + "; ";
  }
  std::fprintf(stderr, "taruvo: mailto request waiting for the send dialog: %s%zu characters of body\n", line.c_str(),
               draft.body.size());
}

}  // namespace taruvo
