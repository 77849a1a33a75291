// Edits of parsed address lists made when mail is answered and recipients
// are reviewed: dropping the user's own addresses and removing duplicates.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "codec/AddressList.h"

namespace taruvo {

// What the address lists need of the accounts (kept by the mail transfer
// subsystem, which implements this).
class OwnAddressLookup {
 public:
  virtual ~OwnAddressLookup() = default;
  // True when `address` is the own address or one of the alternative
  // addresses of the account `accountId`, compared as mail addresses are;
  // false when it is not, or when no account has that id.
  virtual bool IsOwnAddress(uint32_t accountId, std::u16string_view address) const = 0;
};

// Appends to `out` a copy of every entry of `in` whose address is not one of
// the account's own (used for a reply to all recipients).
void RemoveOwnAddresses(std::vector<ADDRESS_NAME>& out, const std::vector<ADDRESS_NAME>& in,
                        uint32_t accountId, const OwnAddressLookup& accounts);

// Removes the later entries whose address repeats an earlier one (letter
// case ignored), keeping the first of each in list order. With `ask` set and
// duplicates present, the user is asked first (CurrentPrompt()); any answer
// but yes leaves the list unchanged. Returns true when entries were removed.
bool RemoveDuplicateAddresses(std::vector<ADDRESS_NAME>& list, bool ask);

// Orders addresses without regard to case (Unicode simple case folding):
// less than, equal to or greater than 0.
int CompareAddressNames(std::u16string_view a, std::u16string_view b);

}  // namespace taruvo
