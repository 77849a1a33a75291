// The store's comparison of own addresses answered by the account list:
// two addresses are the same when they are equal without regard to case or
// belong to one account (its address or an alias). Start-up installs one
// (SetOwnAddressComparison) once the accounts are loaded.
#pragma once

#include "store/room/DuplicateKeys.h"

namespace taruvo {

class CAccountArray;

class AccountOwnAddressComparison final : public OwnAddressComparison {
 public:
  explicit AccountOwnAddressComparison(const CAccountArray& accounts) : m_accounts(accounts) {}
  int CompareOwnAddresses(std::u16string_view a, std::u16string_view b) override;

 private:
  const CAccountArray& m_accounts;
};

}  // namespace taruvo
