// Dialog 171, "パスワードの確認": asks for the start-up password.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

namespace taruvo {

class CPasswordInputDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 171;
  static constexpr int kPasswordId = 366;
  static constexpr int kHelpId = 9;

  explicit CPasswordInputDialog(QWidget* parent = nullptr);

  // The text entered (after OK).
  std::u16string Password() const;

 signals:
  void helpRequested();

 private:
  QLineEdit* m_password = nullptr;
};

}  // namespace taruvo
