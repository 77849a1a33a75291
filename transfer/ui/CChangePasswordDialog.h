// Dialog 339 "パスワード設定変更": a new password typed twice, the old one
// asked for only when it differs from the current password the caller
// gives, and a confirmation before a set password is removed. The one
// dialog for every password the program keeps.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

namespace taruvo {

class CChangePasswordDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 339;
  static constexpr const char* kOldName = "oldPassword";
  static constexpr const char* kNewName = "newPassword";
  static constexpr const char* kRepeatName = "newPasswordAgain";
  static constexpr const char* kNoteName = "passwordNote";

  explicit CChangePasswordDialog(QWidget* parent = nullptr);

  // Set before exec(): the old-password row shows only when the two differ.
  std::u16string oldPassword;
  std::u16string current;
  std::u16string note;
  // After OK: the new password (empty: removed).
  std::u16string NewPassword() const;

  int exec() override;

 public slots:
  void accept() override;

 private:
  QLabel* m_oldLabel;
  QLineEdit* m_old;
  QLineEdit* m_new;
  QLineEdit* m_repeat;
  QLabel* m_note;
};

}  // namespace taruvo
