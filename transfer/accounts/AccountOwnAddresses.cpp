// Own addresses compared through the account list.
#include "transfer/accounts/AccountOwnAddresses.h"

#include "transfer/accounts/CAccountArray.h"

namespace taruvo {

int AccountOwnAddressComparison::CompareOwnAddresses(std::u16string_view a, std::u16string_view b) {
  return m_accounts.CompareOwnAddresses(a, b);
}

}  // namespace taruvo
