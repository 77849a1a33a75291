// The general option sheet's "その他" page: the start-up password, the
// default mail program, the action that opens attachments and the thread
// counts. The password is never held reversibly: the page keeps the stored
// salted hash, and a new password is hashed as soon as it is given.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "options/sheet/PropertySheet.h"

namespace taruvo {

inline constexpr char16_t kThreadCountMessage[] = u"スレッド数は1～8の範囲で指定してください。";
inline constexpr char16_t kStartPasswordMissingQuestion[] =
    u"パスワードが設定されていないため、起動時パスワード入力は働きません。\r\n"
    u"起動時パスワード入力を使う場合は、パスワードを設定してください。\r\n\r\n働かなくてもよろしいですか？";

class COptionOtherOtherDialog : public PropertyPage {
  Q_OBJECT

 public:
  struct Hooks {
    // Whether this program is the desktop's mailto: handler.
    std::function<bool()> isDefaultMailer;
    // The default-mailer dialog over the page.
    std::function<void(QWidget*)> runDefaultMailerDialog;
  };

  explicit COptionOtherOtherDialog(Hooks hooks);
  void OnInitDialog() override;
  bool OnKillActive() override;

  // 0 the desktop's standard action, 1 OPEN.
  int32_t shellExecuteAction = -1;
  int32_t startPasswordEnabled = 0;
  // The salted hash (empty: no password).
  std::u16string startPasswordHash;
  int32_t setDefaultMailer = 1;
  int32_t onlineThreads = 4, searchThreads = 4;

 private:
  void UpdatePasswordLabel();
  void UpdateMailerLabel();
  void ChangePassword();

  Hooks m_hooks;
};

}  // namespace taruvo
