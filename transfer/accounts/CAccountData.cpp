// Account records: defaults and the sender-name histories.
#include "transfer/accounts/CAccountData.h"

#include <algorithm>

namespace taruvo {

// Supplies the preset for a new account and keeps the histories of sender names and reply
// addresses free of exact duplicates.
CAccountData CAccountData::NewAccount() {
  CAccountData account;
  account.POPSSL = 1;
  // Ports change together with the SSL flags, as the member defaults 110 and 25 belong to
  // connections without TLS.
  account.RecvPort = 995;
  account.SMTPSSL = 1;
  account.SendPort = 465;
  return account;
}

void CAccountData::RememberHandle() { AddStringIfAbsent(Handles, Handle); }

void CAccountData::RememberReplyAddress() { AddStringIfAbsent(ReplyAddresses, ReplyAddress); }

void AddStringIfAbsent(std::vector<std::u16string>& list, const std::u16string& text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.insert(list.begin(), text);
}

}  // namespace taruvo
