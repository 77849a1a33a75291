// What the send dialog's per-account data (UPHEADER.DAB) must forget when
// accounts are deleted. The send dialog is built elsewhere; until it is,
// WaitingSendWizardAccounts stands in (MakeWaitingSendWizardAccounts).
#pragma once

#include <memory>

namespace taruvo {

class CAccountArray;

class SendWizardAccounts {
 public:
  virtual ~SendWizardAccounts() = default;
  // Removes the entries whose account is not in `accounts` and saves
  // UPHEADER.DAB when any went; the count removed.
  virtual int DropDeletedAccounts(const CAccountArray& accounts) = 0;
};

std::unique_ptr<SendWizardAccounts> MakeWaitingSendWizardAccounts();

}  // namespace taruvo
