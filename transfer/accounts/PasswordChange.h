// The password dialog's decision on OK: the old password typed must be the
// current one, the new one typed twice alike, and removing a set password
// is confirmed. Comparisons are exact.
#pragma once

#include <string>

namespace taruvo {

class UserPrompt;

struct PasswordChangeForm {
  std::u16string oldTyped;   // "元のパスワード" (hidden when not asked for)
  std::u16string newTyped;   // "新しいパスワード"
  std::u16string newRepeat;  // "新しいパスワード再入力"
  std::u16string current;    // the password set now
};

enum class PasswordChangeResult {
  Accepted,        // the new password is newTyped
  OldMismatch,     // focus the old-password box
  NewMismatch,     // both new boxes are cleared, focus the first
  RemoveDeclined,  // the user kept the password; the dialog stays
};

// Tells the user why a change is refused (through the prompt).
PasswordChangeResult CheckPasswordChange(const PasswordChangeForm& form, UserPrompt& prompt);

}  // namespace taruvo
