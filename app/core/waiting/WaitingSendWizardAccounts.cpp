// Deleted accounts noted for the send dialog's data that is not built yet.
#include "app/core/waiting/WaitingSendWizardAccounts.h"

#include "foundation/WaitingNotice.h"
#include "transfer/CAccountArray.h"

namespace taruvo {

int WaitingSendWizardAccounts::DropDeletedAccounts(const CAccountArray& accounts) {
  NoteWaitingUse("WaitingSendWizardAccounts");
  std::vector<uint32_t> ids;
  for (const auto& account : accounts.Accounts) ids.push_back(account->ID);
  m_calls.push_back(std::move(ids));
  return 0;
}

std::unique_ptr<SendWizardAccounts> MakeWaitingSendWizardAccounts() {
  return std::make_unique<WaitingSendWizardAccounts>();
}

}  // namespace taruvo
