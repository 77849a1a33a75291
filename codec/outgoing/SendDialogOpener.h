// Opening the send dialog for a mailto: request. The send dialog belongs to
// the composition subsystem (QtSendDialogs, compose/ui/), which the program
// installs. A request never sends anything by itself.
#pragma once

#include <string_view>

#include "codec/outgoing/MailtoUrl.h"

namespace taruvo {

class SendDialogOpener {
 public:
  virtual ~SendDialogOpener() = default;
  // Shows a new send dialog filled in with the draft (To, Cc, Bcc, Subject,
  // body); the user sends it or not.
  virtual void OpenSendDialog(const MailtoDraft& draft) = 0;
};

// The send dialog for a mailto: text (after "mailto:"): decoded with
// ParseMailtoUrl (askAlways is the setting URLDecodeAlwaysUI) and opened;
// false when the user cancelled a charset choice or the URL was refused
// (logged), and then nothing is opened.
bool OpenMailtoRequest(std::u16string_view text, bool askAlways, SendDialogOpener& opener);

}  // namespace taruvo
