// mailto: requests on their way to the send dialog.
#include "codec/outgoing/SendDialogOpener.h"

#include <cstdio>

namespace taruvo {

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
