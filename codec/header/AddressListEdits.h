// Edits of parsed address lists made when mail is answered and recipients
// are reviewed: dropping the user's own addresses and removing duplicates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/header/AddressList.h"
#include "foundation/text/MailAddressText.h"

namespace taruvo {

class UserPrompt;

// What the address lists need of the accounts (kept by the mail transfer
// subsystem, which implements this).
class OwnAddressLookup {
 public:
  virtual ~OwnAddressLookup() = default;
  // The own address and the alternative addresses of the account
  // `accountId`; empty optional when no account has that id.
  virtual std::optional<std::vector<std::u16string>> OwnAddresses(uint32_t accountId) const = 0;
};

// Appends to `out` a copy of every entry of `in` whose address is not one of
// the account's own (CompareMailAddresses); every entry when there is no
// such account. Used for a reply to all recipients.
void RemoveOwnAddresses(std::vector<ADDRESS_NAME>& out, const std::vector<ADDRESS_NAME>& in,
                        uint32_t accountId, const OwnAddressLookup& accounts);

// Removes the later entries whose address repeats an earlier one (letter
// case ignored), keeping the first of each in list order. With `ask` given
// and duplicates present, the user is asked there first; any answer but yes
// leaves the list unchanged. Returns true when entries were removed.
bool RemoveDuplicateAddresses(std::vector<ADDRESS_NAME>& list, UserPrompt* ask);

// The list with every comma-separated element (SplitAddressList) rewritten
// by NormalizeLegacyAddress, joined again with "," and no blank; empty
// elements stay empty and keep their commas.
std::u16string NormalizeAddressList(std::u16string_view text,
                                    const DistributionGroupLookup& isDistributionGroup = {});

// Orders addresses without regard to case (Unicode simple case folding):
// less than, equal to or greater than 0.
int CompareAddressNames(std::u16string_view a, std::u16string_view b);

}  // namespace taruvo
