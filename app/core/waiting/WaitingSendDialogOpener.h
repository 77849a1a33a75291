// Stands in for the send dialog of the composition subsystem that a mailto:
// request opens, until it is built: keeps the drafts it was given and
// writes one line per draft to standard error. Nothing is shown or sent.
#pragma once

#include <vector>

#include "app/core/SendDialogOpener.h"

namespace taruvo {

class WaitingSendDialogOpener final : public SendDialogOpener {
 public:
  void OpenSendDialog(const MailtoDraft& draft) override;
  const std::vector<MailtoDraft>& Requests() const { return m_requests; }

 private:
  std::vector<MailtoDraft> m_requests;
};

}  // namespace taruvo
