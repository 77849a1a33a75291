// The checks of the two account pages, in the order the user meets them.
#include "transfer/accounts/AccountPageChecks.h"

#include <optional>

#include "foundation/text/MailAddressText.h"
#include "foundation/text/TextTrim.h"
#include "platform/services/UserPrompt.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/AccountNumberText.h"
#include "transfer/accounts/QuorraAdvice.h"

namespace taruvo {
namespace {

// Takes each account page through a chain of checks in which the first failure ends the pass. A
// step returns an empty optional to go on, or a filled AccountPageCheck with leave false to keep
// the page, after a warning or a Yes/No question. The basic page goes from identity to servers,
// mail left on the server, service advice and passwords sent in plain. The last two steps write
// into the form, so they come after the checks that only read it. Nothing is remembered between
// passes except what the form holds.
AccountPageCheck Stay(AccountControl focus) { return AccountPageCheck{false, focus}; }

AccountPageCheck Refuse(UserPrompt& prompt, std::u16string_view text, AccountControl focus) {
  prompt.Message(text, UserPrompt::Kind::Warning);
  return Stay(focus);
}

// A port box: a whole decimal number, empty or 0 for the protocol's usual
// port; the focus goes to the server box. A number no port can have is
// refused the same way: it would be cut to another port.
std::optional<AccountPageCheck> CheckPort(UserPrompt& prompt, std::u16string_view text,
                                          std::u16string_view server, AccountControl serverBox) {
  const std::optional<int32_t> port = WholeDecimal(text);
  // The upper bound keeps the number within 16 bits: 65536 would be cut to 0 and 65537 to 1.
  if (!port || *port < 0 || *port > 65535) {
    return Refuse(prompt, std::u16string(server) + u"のポート番号の指定が間違っています。10進数で指定してください。",
                  serverBox);
  }
  return std::nullopt;
}

bool SameAddressElsewhere(const CAccountArray* accounts, const CAccountData* edited, std::u16string_view address) {
  if (accounts == nullptr) return false;
  for (const auto& other : accounts->Accounts) {
    // The edited account is told apart by its pointer, so keeping its own address is no duplicate.
    // With edited null, every account in the array counts as another one. Aliases are not
    // compared.
    if (other.get() != edited && CompareMailAddresses(other->Address, address) == 0) return true;
  }
  return false;
}

std::optional<AccountPageCheck> CheckIdentity(const AccountBasicForm& form, const CAccountArray* accounts,
                                              const CAccountData* edited, UserPrompt& prompt) {
  if (form.address.empty()) return Refuse(prompt, u"メールアドレスを指定してください。", AccountControl::Address);
  // A box that holds only spaces is not empty and gets past the test above; it is stopped here
  // because it has no @.
  if (form.address.find(u'@') == std::u16string::npos) {
    return Refuse(prompt, u"メールアドレスは@以下をつけて指定してください。", AccountControl::Address);
  }
  // Trimmed so that blanks typed around the address do not take part in the comparison.
  if (SameAddressElsewhere(accounts, edited, TrimText(form.address))) {
    return Refuse(prompt, u"指定されたメールアドレスのアカウントはすでに設定されています。", AccountControl::None);
  }
  return std::nullopt;
}

std::optional<AccountPageCheck> CheckServers(const AccountBasicForm& form, UserPrompt& prompt) {
  if (form.recvServer.empty()) {
    return Refuse(prompt, u"POP3サーバー名が未設定です。サーバー名を設定してください。", AccountControl::RecvServer);
  }
  if (auto bad = CheckPort(prompt, form.recvPort, u"POP3サーバー名", AccountControl::RecvServer)) return bad;
  // A missing account, password or send server is a question, not a refusal: Yes keeps the page so
  // the value can be entered, No accepts the gap and the checks go on.
  if (form.account.empty() &&
      prompt.YesNo(u"POP3サーバーのアカウント名が未設定です。アカウント名を指定してください。", true)) {
    return Stay(AccountControl::Account);
  }
  if (form.password.empty() &&
      prompt.YesNo(u"POP3サーバーのパスワードが未設定です。パスワード設定ボタンを押して設定してください。", true)) {
    return Stay(AccountControl::None);
  }
  if (form.sendServer.empty() && prompt.YesNo(u"SMTPサーバー名が未設定です。設定しますか？", true)) {
    return Stay(AccountControl::SendServer);
  }
  // Checked even when the user has just accepted an empty send server, so a port of 70000 still
  // keeps the page.
  if (auto bad = CheckPort(prompt, form.sendPort, u"SMTPサーバー名", AccountControl::SendServer)) return bad;
  return std::nullopt;
}

std::optional<AccountPageCheck> CheckMailOnServer(const AccountBasicForm& form, UserPrompt& prompt) {
  // Only boxes that BasicEnabled reports as usable are checked; unreadable text in a disabled box
  // must not hold the user on the page.
  const AccountBasicEnabled on = BasicEnabled(form);
  // The negation asks whether there is a number at all, not whether it is zero, so 0 passes.
  if (on.readThreshold && !WholeDecimal(TrimText(form.readThreshold))) {
    return Refuse(prompt, u"サイズは半角数字で指定してください。", AccountControl::ReadThreshold);
  }
  if (on.duration && !WholeDecimal(TrimText(form.duration))) {
    return Refuse(prompt, u"日数は半角数字で指定してください。", AccountControl::Duration);
  }
  return std::nullopt;
}

std::optional<AccountPageCheck> CheckAdvice(AccountBasicForm& form, QuorraAdviceAsker& advice, UserPrompt& prompt) {
  bool changed = false;
  // The dialog opens only when the advice is due, and changed stays false when the user declines
  // it.
  if (QuorraAdviceDue(form) && advice.AskToTakeAdvice()) changed = ApplyQuorraAdvice(form);
  const QuorraServers found = FindQuorraServers(form);
  // Reads the form after the advice, which may just have turned smtpSpecific on. With the
  // service's send server and another provider's receive server, taking the advice sets it, and an
  // empty SMTP account then stops the page here instead of at the message below. Declining the
  // advice does not skip this test.
  if (found.send && form.smtpAuth && form.smtpSpecific && (form.smtpAccount.empty() || form.smtpPassword.empty())) {
    return Refuse(prompt,
                  u"送信サーバーの枠の中の「アカウント」欄と「パスワード設定」ボタンで、@quorra IDとメールパスワードを設定してください。",
                  form.smtpAccount.empty() ? AccountControl::SmtpAccount : AccountControl::None);
  }
  // The user sees the new values before pressing OK again.
  if (changed) return Refuse(prompt, kAdviceTakenMessage, AccountControl::None);
  return std::nullopt;
}

// A password that would cross the network readable on the way is sent only
// after the user agreed once; without such a password the permission goes.
std::optional<AccountPageCheck> CheckPlainPasswords(AccountBasicForm& form, UserPrompt& prompt) {
  // APOP sends a digest instead of the password, so it counts as protected even without SSL.
  const bool popPlain = !form.popSsl && !form.apop && !form.password.empty();
  // Without a separate SMTP login the receive password is the one sent. POP over SSL with SMTP
  // authentication in plain therefore still exposes form.password, and the question is due.
  const std::u16string& smtpPassword = form.smtpSpecific ? form.smtpPassword : form.password;
  const bool smtpPlain = form.smtpAuth && !form.smtpSsl && !form.smtpAuthSecure && !smtpPassword.empty();
  if (!popPlain && !smtpPlain) {
    // Withdrawing the permission here means that a user who turns SSL on, passes this check and
    // later turns it off again is asked anew.
    form.allowPlainPassword = false;
    return std::nullopt;
  }
  if (form.allowPlainPassword) return std::nullopt;
  if (!prompt.YesNo(kPlainPasswordQuestion, false)) {
    // With both sides in plain the focus goes to the POP box; the SMTP box gets it only when POP
    // is already protected.
    return Stay(popPlain ? AccountControl::PopSsl : AccountControl::SmtpSsl);
  }
  form.allowPlainPassword = true;
  return std::nullopt;
}

}  // namespace

// The order matters: the plain password question comes after the advice, which may turn SSL on, so
// it concerns settings that are settled. Each OK runs the whole chain again, and because a No to a
// missing value is not stored, that question returns on the next pass.
AccountPageCheck CheckBasicPage(AccountBasicForm& form, const CAccountArray* accounts, const CAccountData* edited,
                                QuorraAdviceAsker& advice, UserPrompt& prompt) {
  // The test is whether the optional is filled, not the value of leave; filled results come from
  // Stay or Refuse, which set leave to false.
  if (auto stay = CheckIdentity(form, accounts, edited, prompt)) return *stay;
  if (auto stay = CheckServers(form, prompt)) return *stay;
  if (auto stay = CheckMailOnServer(form, prompt)) return *stay;
  if (auto stay = CheckAdvice(form, advice, prompt)) return *stay;
  if (auto stay = CheckPlainPasswords(form, prompt)) return *stay;
  return AccountPageCheck{};
}

AccountPageCheck CheckAdvancedPage(const AccountAdvancedForm& form, UserPrompt& prompt) {
  // The refusal for text that is no number must come before the range test, which dereferences the
  // optional. A value of 9 is refused, 10 passes.
  const std::optional<int32_t> timeOut = WholeDecimal(TrimText(form.timeOut));
  if (!timeOut) return Refuse(prompt, u"タイムアウトは半角数字で指定してください。", AccountControl::TimeOut);
  // Shorter waits give up on servers that are merely slow.
  if (*timeOut < 10) return Refuse(prompt, u"タイムアウトが短すぎます。", AccountControl::TimeOut);
  if (!WholeDecimal(TrimText(form.maxRcpt))) {
    return Refuse(prompt, u"最大同報送信先数は半角数字で指定してください。", AccountControl::MaxRcpt);
  }
  return AccountPageCheck{};
}

}  // namespace taruvo
