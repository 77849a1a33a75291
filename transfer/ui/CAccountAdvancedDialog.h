// Page 132 "詳細設定" of the account sheet: the reply address, the mailbox
// for mail no sorting rule takes, the time-out and the recipients per
// transaction.
#pragma once

#include <QWidget>

#include "transfer/accounts/AccountAdvancedForm.h"

class QLineEdit;

namespace taruvo {

class CAccountData;

class CAccountAdvancedDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 132;

  explicit CAccountAdvancedDialog(CAccountData& account, QWidget* parent = nullptr);

  bool OnKillActive();
  void OnOK();

 private:
  void ReadControls();
  void OnReplyAddresses();

  CAccountData& m_account;
  AccountAdvancedForm m_form;
  QLineEdit* m_replyAddress;
  QLineEdit* m_sortDest;
  QLineEdit* m_timeOut;
  QLineEdit* m_maxRcpt;
};

}  // namespace taruvo
