// Opening the send dialog for a mailto: request. The send dialog belongs to
// the composition subsystem, which is not built yet: until it is, the one
// implementation records each request (and logs a line) instead of showing
// a dialog. A request never sends anything by itself.
#pragma once

#include <string_view>
#include <vector>

#include "app/core/MailtoUrl.h"

namespace taruvo {

class SendDialogOpener {
 public:
  virtual ~SendDialogOpener() = default;
  // Shows a new send dialog filled in with the draft (To, Cc, Bcc, Subject,
  // body); the user sends it or not.
  virtual void OpenSendDialog(const MailtoDraft& draft) = 0;
};

// Waiting for the composition subsystem: keeps the drafts it was given and
// writes one line per draft to standard error, which says only that a
// request came (never its addresses or text).
class RecordingSendDialogOpener final : public SendDialogOpener {
 public:
  void OpenSendDialog(const MailtoDraft& draft) override;
  const std::vector<MailtoDraft>& Requests() const { return m_requests; }

 private:
  std::vector<MailtoDraft> m_requests;
};

// The send dialog for a mailto: text (after "mailto:"): decoded with
// ParseMailtoUrl (askAlways is the setting URLDecodeAlwaysUI) and opened;
// false when the user cancelled a charset choice or the URL was refused
// (logged), and then nothing is opened.
bool OpenMailtoRequest(std::u16string_view text, bool askAlways, SendDialogOpener& opener);

}  // namespace taruvo
