// Opening the list of mail left on one account's server (dialog 138) from
// the account list. That dialog is built elsewhere; until it is,
// WaitingAccountMailsDialog stands in (MakeWaitingAccountMailsDialog).
#pragma once

#include <cstdint>
#include <memory>

class QWidget;

namespace taruvo {

class AccountMailsDialogOpener {
 public:
  virtual ~AccountMailsDialogOpener() = default;
  // Runs the dialog modally for the account; true when it ended with OK.
  virtual bool OpenAccountMails(uint32_t accountId, QWidget* parent) = 0;
};

std::unique_ptr<AccountMailsDialogOpener> MakeWaitingAccountMailsDialog();

}  // namespace taruvo
