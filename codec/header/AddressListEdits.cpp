// Own-address and duplicate removal over parsed address lists.
#include "codec/header/AddressListEdits.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <numeric>

#include "foundation/containers/StableSort.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Filters parsed address lists and normalizes textual ones, keeping the order of the entries that
// remain. Own addresses are recognised with CompareMailAddresses, but duplicates with
// CompareAddressNames, which also supplies the order for sorting them, so a change to one
// comparison does not affect the other operation.
void RemoveOwnAddresses(std::vector<ADDRESS_NAME>& out, const std::vector<ADDRESS_NAME>& in,
                        uint32_t accountId, const OwnAddressLookup& accounts) {
  const std::optional<std::vector<std::u16string>> own = accounts.OwnAddresses(accountId);
  for (const ADDRESS_NAME& entry : in) {
    // When the lookup returns no list for the account, no entry counts as own and all are copied.
    const bool isOwn = own && std::any_of(own->begin(), own->end(), [&](const std::u16string& mine) {
                         return CompareMailAddresses(mine, entry.address) == 0;
                       });
    if (!isOwn) out.push_back(entry);
  }
}

std::u16string NormalizeAddressList(std::u16string_view text,
                                    const DistributionGroupLookup& isDistributionGroup) {
  std::vector<std::u16string> elements;
  SplitAddressList(text, elements);
  std::u16string out;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i != 0) out += u',';
    out += NormalizeLegacyAddress(elements[i], isDistributionGroup);
  }
  return out;
}

// The sign gives an order and zero means equal apart from case. If ICU reports an error, the
// result falls back to a plain, case-sensitive comparison.
int CompareAddressNames(std::u16string_view a, std::u16string_view b) {
  UErrorCode error = U_ZERO_ERROR;
  const int result = u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                      static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &error);
  if (U_FAILURE(error)) return a.compare(b);
  return result;
}

bool RemoveDuplicateAddresses(std::vector<ADDRESS_NAME>& list, UserPrompt* ask) {
  // A stable sort keeps equal addresses in list order, so the first of each
  // run is the one the user wrote first.
  std::vector<size_t> order(list.size());
  std::iota(order.begin(), order.end(), size_t{0});
  StableSort(order, [&](size_t a, size_t b) { return CompareAddressNames(list[a].address, list[b].address); });
  std::vector<bool> duplicate(list.size(), false);
  bool any = false;
  for (size_t k = 1; k < order.size(); ++k) {
    if (CompareAddressNames(list[order[k]].address, list[order[k - 1]].address) == 0) {
      duplicate[order[k]] = true;
      any = true;
    }
  }
  if (!any) return false;
  // A null prompt means removal without asking. After a "no" the list is untouched, since nothing
  // has been moved yet.
  if (ask != nullptr && !ask->YesNo(u"重複しているアドレスがあります。重複分を削除しますか？", true)) {
    return false;
  }
  std::vector<ADDRESS_NAME> kept;
  kept.reserve(list.size());
  // Walks the list by its own index, not in sorted order, so the survivors keep their original
  // sequence.
  for (size_t i = 0; i < list.size(); ++i) {
    if (!duplicate[i]) kept.push_back(std::move(list[i]));
  }
  list = std::move(kept);
  return true;
}

}  // namespace taruvo
