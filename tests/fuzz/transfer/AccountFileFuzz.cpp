// ACCOUNT.DAT texts, damaged or crafted: loading never crashes, keeps no id 0
// and no id twice, and what it keeps writes back to a text that loads to the
// same accounts.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/text/WideText.h"
#include "transfer/accounts/CAccountArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string input = taruvo::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  taruvo::CAccountArray accounts;
  taruvo::ParseAccountFileText(input, accounts);
  std::set<uint32_t> ids;
  for (const auto& account : accounts.Accounts) {
    if (account->ID == 0 || !ids.insert(account->ID).second) std::abort();
  }
  const std::u16string text = taruvo::AccountFileText(accounts);
  taruvo::CAccountArray again;
  taruvo::ParseAccountFileText(text, again);
  if (taruvo::AccountFileText(again) != text) std::abort();
  return 0;
}
