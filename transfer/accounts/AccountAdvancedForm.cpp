// The advanced account page's values to and from the account.
#include "transfer/accounts/AccountAdvancedForm.h"

#include "foundation/text/NumberText.h"
#include "foundation/text/TextTrim.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/accounts/AccountNumberText.h"

namespace taruvo {

AccountAdvancedForm AdvancedFormFromAccount(const CAccountData& account) {
  AccountAdvancedForm form;
  form.replyAddress = account.ReplyAddress;
  form.replyAddresses = account.ReplyAddresses;
  // Puts the current reply address among the choices even when the stored list lacks it.
  AddStringIfAbsent(form.replyAddresses, account.ReplyAddress);
  form.changeDefaultReplyAddress = account.ChangeDefaultReplyAddress != 0;
  form.defSortDest = account.DefSortDest;
  form.timeOut = DecimalText(account.TimeOut);
  form.maxRcpt = DecimalText(account.MaxRcpt);
  return form;
}

void WriteAdvancedForm(const AccountAdvancedForm& form, CAccountData& account) {
  account.ReplyAddress = TrimText(form.replyAddress);
  // Replaces the whole list, including the address AdvancedFormFromAccount may have added, so
  // reading and writing back an untouched form can lengthen the stored list by one.
  account.ReplyAddresses = form.replyAddresses;
  account.ChangeDefaultReplyAddress = form.changeDefaultReplyAddress ? 1 : 0;
  account.DefSortDest = form.defSortDest;
  // Text after the leading digits is ignored: "60x" stores 60, and a blank box stores 0.
  account.TimeOut = LenientNumber(TrimText(form.timeOut));
  // A box without a number gives 0 here too, which for this field means no limit.
  account.MaxRcpt = LenientNumber(TrimText(form.maxRcpt));
}

}  // namespace taruvo
