// mailto: requests on their way to the send dialog.
#include "app/core/SendDialogOpener.h"

#include <cstdio>

#include "platform/WideText.h"

namespace taruvo {

void RecordingSendDialogOpener::OpenSendDialog(const MailtoDraft& draft) {
  m_requests.push_back(draft);
  std::string line;
  for (const MailtoHeader& header : draft.headers) {
    line += Utf16ToUtf8(header.name) + ": " + Utf16ToUtf8(header.value) + "; ";
  }
  std::fprintf(stderr, "taruvo: mailto request waiting for the send dialog: %s%zu characters of body\n", line.c_str(),
               draft.body.size());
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
