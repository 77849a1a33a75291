// Account lookups and the id rule.
#include "transfer/accounts/CAccountArray.h"

#include <algorithm>

#include "foundation/text/MailAddressText.h"
#include "foundation/text/TextCompare.h"

namespace taruvo {
namespace {

// Mailbox names and addresses compared as whole texts without case.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  // The longer length is passed so that a prefix is not taken for a match: with the shorter one,
  // "abc" and "abcd" would compare equal.
  return CompareWideNNoCase(a, b, std::max(a.size(), b.size()));
}

}  // namespace

uint32_t CAccountArray::LargestIdGiven() const {
  // Starts from the remembered value, so ids of removed accounts count as well.
  uint32_t largest = m_largestIdGiven;
  for (const auto& a : Accounts) largest = std::max(largest, a->ID);
  return largest;
}

std::unique_ptr<CAccountData> CAccountArray::Remove(const CAccountData* account) {
  const auto it = std::find_if(Accounts.begin(), Accounts.end(), [&](const auto& a) { return a.get() == account; });
  if (it == Accounts.end()) return nullptr;
  // Must come before the move below, which leaves *it null. With ids 1, 2 and 3, removing 3
  // remembers it, and the next Add gives 4.
  RememberIdGiven((*it)->ID);
  std::unique_ptr<CAccountData> taken = std::move(*it);
  Accounts.erase(it);
  return taken;
}

CAccountData* CAccountArray::Add(std::unique_ptr<CAccountData> account) {
  const uint32_t largest = LargestIdGiven();
  uint32_t id = largest + 1;
  if (largest == 0xFFFFFFFFu) {
    // Never wrap to 0: take the first id nobody has.
    for (id = 1; FindById(id) != nullptr; ++id) {
    }
  }
  account->ID = id;
  Accounts.push_back(std::move(account));
  // The pointer stays valid when the vector grows, since only the unique_ptrs move, not the
  // accounts.
  return Accounts.back().get();
}

CAccountData* CAccountArray::FindById(uint32_t id) const {
  for (const auto& account : Accounts) {
    if (account->ID == id) return account.get();
  }
  return nullptr;
}

CAccountData* CAccountArray::FindByAddress(std::u16string_view address, bool withAliases) const {
  // Main addresses are searched in a pass of their own, so an account's own address wins over the
  // same text listed as an alias of an earlier account.
  for (const auto& account : Accounts) {
    if (CompareMailAddresses(account->Address, address) == 0) return account.get();
  }
  if (!withAliases) return nullptr;
  for (const auto& account : Accounts) {
    for (const auto& alias : account->Aliases) {
      if (CompareMailAddresses(alias, address) == 0) return account.get();
    }
  }
  return nullptr;
}

CAccountData* CAccountArray::FindForRoom(std::u16string_view room) const {
  for (const auto& account : Accounts) {
    // An empty destination is skipped, or an empty room name would match the first account without
    // one.
    if (!account->DefSortDest.empty() && CompareNoCase(account->DefSortDest, room) == 0) return account.get();
  }
  return FindByAddress(room, true);
}

int CAccountArray::CompareOwnAddresses(std::u16string_view a, std::u16string_view b) const {
  const int r = CompareNoCase(a, b);
  if (r == 0) return 0;
  const CAccountData* first = FindByAddress(a, true);
  // Two different addresses of one account count as equal. The null test is needed because two
  // unknown addresses both give null and would otherwise look alike.
  if (first != nullptr && first == FindByAddress(b, true)) return 0;
  return r;
}

bool CAccountArray::IsSortDestUsed(std::u16string_view room) const {
  return std::any_of(Accounts.begin(), Accounts.end(),
                     [&](const auto& account) { return CompareNoCase(account->DefSortDest, room) == 0; });
}

void CAccountArray::RenameSortDest(std::u16string_view oldName, const std::u16string& newName) {
  for (const auto& account : Accounts) {
    // Every account that sorts into the renamed mailbox is changed, not just the first.
    if (CompareNoCase(account->DefSortDest, oldName) == 0) account->DefSortDest = newName;
  }
}

}  // namespace taruvo
