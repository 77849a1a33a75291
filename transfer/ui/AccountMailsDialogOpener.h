// Opening the list of mail left on one account's server (dialog 138) from
// the account list; the account list uses AccountMailsDialogService unless
// it is given another opener.
#pragma once

#include <cstdint>

class QWidget;

namespace taruvo {

class AccountMailsDialogOpener {
 public:
  virtual ~AccountMailsDialogOpener() = default;
  // Runs the dialog modally for the account; true when it ended with OK.
  virtual bool OpenAccountMails(uint32_t accountId, QWidget* parent) = 0;
};

}  // namespace taruvo
