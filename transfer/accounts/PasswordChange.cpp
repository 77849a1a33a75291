// The checks of the password dialog.
#include "transfer/accounts/PasswordChange.h"

#include "platform/services/UserPrompt.h"

namespace taruvo {

// Decides whether a password change is accepted, in three steps of which the first failure ends
// the check. The form is only read, so on Accepted the caller has to store newTyped itself.
PasswordChangeResult CheckPasswordChange(const PasswordChangeForm& form, UserPrompt& prompt) {
  if (form.oldTyped != form.current) {
    prompt.Message(u"「元のパスワード」に入力した内容が、タルボに設定されているパスワードと一致しません。",
                   UserPrompt::Kind::Warning);
    return PasswordChangeResult::OldMismatch;
  }
  if (form.newTyped != form.newRepeat) {
    prompt.Message(u"２つの「新しいパスワード」欄に入力した内容が一致しません。", UserPrompt::Kind::Warning);
    return PasswordChangeResult::NewMismatch;
  }
  // With no password set, an empty new one removes nothing and is accepted without a question.
  if (!form.current.empty() && form.newTyped.empty() &&
      !prompt.YesNo(u"パスワードの設定を取り除きます。よろしいですか？", false)) {
    return PasswordChangeResult::RemoveDeclined;
  }
  return PasswordChangeResult::Accepted;
}

}  // namespace taruvo
