// The basic account page's values to and from the account.
#include "transfer/accounts/AccountBasicForm.h"

#include <algorithm>

#include "foundation/text/MailAddressText.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/TextTrim.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/accounts/AccountNumberText.h"

namespace taruvo {

AccountBasicForm BasicFormFromAccount(const CAccountData& account) {
  AccountBasicForm form;
  form.address = account.Address;
  form.aliases = account.Aliases;
  // Uses the mail address comparison rather than plain text equality, so an alias that it counts
  // as the same address is not listed a second time.
  const bool listed = std::any_of(form.aliases.begin(), form.aliases.end(), [&](const std::u16string& alias) {
    return CompareMailAddresses(alias, account.Address) == 0;
  });
  // The account's own address goes to the front of the working copy. An empty address is left out,
  // so a new account starts without a blank alias.
  if (!account.Address.empty() && !listed) form.aliases.insert(form.aliases.begin(), account.Address);
  form.handle = account.Handle;
  form.handles = account.Handles;
  form.changeDefaultHandle = account.ChangeDefaultHandle != 0;
  AddStringIfAbsent(form.handles, account.Handle);

  form.recvServer = account.RecvServer;
  // A stored 0 means no port was set and shows as the standard POP3 port. Writing the form back
  // then stores 110 in place of the 0.
  form.recvPort = account.RecvPort == 0 ? u"110" : DecimalText(account.RecvPort);
  form.account = account.Account;
  form.password = account.Password;
  form.apop = account.APOP != 0;
  form.popSsl = account.POPSSL != 0;
  form.popV6 = account.POPv6 != 0;

  form.sendServer = account.SendServer;
  // The same for SMTP: 0 shows as 25 and is stored as 25 afterwards.
  form.sendPort = account.SendPort == 0 ? u"25" : DecimalText(account.SendPort);
  form.smtpAccount = account.SMTPAccount;
  form.smtpPassword = account.SMTPPassword;
  form.smtpAuth = account.SMTPAUTH != 0;
  form.smtpSpecific = account.SMTPSpecificPassword != 0;
  form.smtpAuthSecure = account.SMTPAUTHSecure != 0;
  form.smtpSsl = account.SMTPSSL != 0;
  form.smtpV6 = account.SMTPv6 != 0;

  form.readContents = account.ReadContents != 0;
  form.readLimit = account.ReadContentsLimit != 0;
  form.readThreshold = DecimalText(account.ReadContentsThreshold);
  form.deleteAfterRead = account.DeleteAfterRead != 0;
  form.deleteDuration = account.DeleteDuration != 0;
  form.duration = DecimalText(account.Duration);
  form.allowPlainPassword = account.AllowPlainPassword != 0;
  return form;
}

// Depends on the form alone, so it can be asked again after each change of a check box.
// WriteBasicForm uses the same answer to decide which dependent fields to store.
AccountBasicEnabled BasicEnabled(const AccountBasicForm& form) {
  AccountBasicEnabled on;
  on.apop = !form.popSsl;
  on.smtpSpecific = form.smtpAuth;
  on.smtpAuthSecure = form.smtpAuth && !form.smtpSsl;
  // Both ticks are needed: smtpSpecific may still be ticked from before while smtpAuth is off, and
  // then it does not count.
  on.smtpAccount = form.smtpAuth && form.smtpSpecific;
  on.readLimit = form.readContents;
  // Follows the chain of choices in the same way; readLimit without readContents leaves the size
  // box disabled.
  on.readThreshold = form.readContents && form.readLimit;
  on.duration = form.deleteDuration;
  return on;
}

void WriteBasicForm(const AccountBasicForm& form, CAccountData& account) {
  // Taken from the form, not the account, so the choices being written decide. Turning smtpAuth
  // off in this edit keeps the account's stored SMTPAccount and SMTPPassword.
  const AccountBasicEnabled on = BasicEnabled(form);
  account.Address = TrimText(form.address);
  account.Aliases = form.aliases;
  account.Handle = form.handle;
  account.Handles = form.handles;
  account.ChangeDefaultHandle = form.changeDefaultHandle ? 1 : 0;

  account.RecvServer = TrimText(form.recvServer);
  // An emptied box stores 0, which BasicFormFromAccount shows as 110 again.
  account.RecvPort = LenientNumber(form.recvPort);
  account.Account = form.account;
  // ChangePassword is called only for a real difference. A password the keyring did not deliver is
  // empty on both sides, so an untouched form leaves its state unknown, and saving the accounts
  // does not remove the keyring's copy.
  if (form.password != account.Password) account.ChangePassword(form.password);
  account.APOP = form.apop ? 1 : 0;
  account.POPSSL = form.popSsl ? 1 : 0;
  account.POPv6 = form.popV6 ? 1 : 0;

  account.SendServer = TrimText(form.sendServer);
  account.SendPort = LenientNumber(form.sendPort);
  account.SMTPAUTH = form.smtpAuth ? 1 : 0;
  if (on.smtpSpecific) account.SMTPSpecificPassword = form.smtpSpecific ? 1 : 0;
  if (on.smtpAuthSecure) account.SMTPAUTHSecure = form.smtpAuthSecure ? 1 : 0;
  if (on.smtpAccount) {
    account.SMTPAccount = form.smtpAccount;
    // The same rule as for the receive password.
    if (form.smtpPassword != account.SMTPPassword) account.ChangeSMTPPassword(form.smtpPassword);
  }
  account.SMTPSSL = form.smtpSsl ? 1 : 0;
  account.SMTPv6 = form.smtpV6 ? 1 : 0;

  account.ReadContents = form.readContents ? 1 : 0;
  if (on.readLimit) account.ReadContentsLimit = form.readLimit ? 1 : 0;
  // While the box is disabled its text is not read, so whatever was left in it cannot replace the
  // stored threshold.
  if (on.readThreshold) account.ReadContentsThreshold = LenientNumber(TrimText(form.readThreshold));
  account.DeleteAfterRead = form.deleteAfterRead ? 1 : 0;
  account.DeleteDuration = form.deleteDuration ? 1 : 0;
  // Duration likewise survives while deleteDuration is off.
  if (on.duration) account.Duration = LenientNumber(TrimText(form.duration));
  account.AllowPlainPassword = form.allowPlainPassword ? 1 : 0;
}

std::u16string PasswordStateText(const std::u16string& password) {
  // Tests only for emptiness, so no part of the password reaches the label.
  return password.empty() ? u"パスワード:未設定" : u"パスワード:設定済";
}

}  // namespace taruvo
