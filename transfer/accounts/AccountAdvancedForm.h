// The values of the advanced account page (reply address, default sort
// destination, time-out, recipients per transaction), taken from an account
// and written back.
#pragma once

#include <string>
#include <vector>

namespace taruvo {

class CAccountData;

struct AccountAdvancedForm {
  std::u16string replyAddress;
  std::vector<std::u16string> replyAddresses;  // working copy
  bool changeDefaultReplyAddress = true;
  std::u16string defSortDest;
  std::u16string timeOut;  // seconds
  std::u16string maxRcpt;  // 0 = no limit
};

AccountAdvancedForm AdvancedFormFromAccount(const CAccountData& account);
void WriteAdvancedForm(const AccountAdvancedForm& form, CAccountData& account);

}  // namespace taruvo
