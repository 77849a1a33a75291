// The checks the account pages make before they may be left (the page's
// OK or a change of page): each failure is told through the prompt, says
// which control takes the focus, and keeps the page. Questions that accept
// a missing value on No go through the same prompt.
#pragma once

#include <string>

#include "transfer/accounts/AccountAdvancedForm.h"
#include "transfer/accounts/AccountBasicForm.h"

namespace taruvo {

class CAccountArray;
class CAccountData;
class UserPrompt;

// The controls a check can send the focus to.
enum class AccountControl {
  None,  // the focus stays where it is
  Address,
  RecvServer,
  RecvPort,
  Account,
  PopSsl,
  SendServer,
  SendPort,
  SmtpSsl,
  SmtpAccount,
  ReadThreshold,
  Duration,
  TimeOut,
  MaxRcpt,
};

struct AccountPageCheck {
  bool leave = true;
  AccountControl focus = AccountControl::None;
};

// The advice dialog of the service's hosts: true for "する".
class QuorraAdviceAsker {
 public:
  virtual ~QuorraAdviceAsker() = default;
  virtual bool AskToTakeAdvice() = 0;
};

// Messages of the basic page that the windows show too.
inline constexpr char16_t kAdviceTakenMessage[] = u"設定を変更しました。";
inline constexpr char16_t kPlainPasswordQuestion[] =
    u"SSL暗号化を使わない接続でパスワードを送ると、通信経路の途中でパスワードを盗み見られるおそれがあります。"
    u"\r\nそれでもSSL暗号化なしでパスワードを送信しますか？";

// The basic page. `accounts` (may be null) is searched for another account
// with the same address; `edited` is the account the page edits (null for
// one not yet in the array). The advice may change the form; so does the
// plain-password question (AllowPlainPassword).
AccountPageCheck CheckBasicPage(AccountBasicForm& form, const CAccountArray* accounts, const CAccountData* edited,
                                QuorraAdviceAsker& advice, UserPrompt& prompt);
// The advanced page.
AccountPageCheck CheckAdvancedPage(const AccountAdvancedForm& form, UserPrompt& prompt);

}  // namespace taruvo
