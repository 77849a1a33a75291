// Server-mail dialog requests kept until the dialog exists.
#include "transfer/ui/waiting/WaitingAccountMailsDialog.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

bool WaitingAccountMailsDialog::OpenAccountMails(uint32_t accountId, QWidget* /*parent*/) {
  NoteWaitingUse("WaitingAccountMailsDialog");
  m_requests.push_back(accountId);
  return false;
}

std::unique_ptr<AccountMailsDialogOpener> MakeWaitingAccountMailsDialog() {
  return std::make_unique<WaitingAccountMailsDialog>();
}

}  // namespace taruvo
