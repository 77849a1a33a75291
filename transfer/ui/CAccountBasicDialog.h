// Page 131 "基本設定" of the account sheet: addresses and handles, the
// receive and send servers with their log-on, and what happens to mail on
// the server. It edits a copy of the values (AccountBasicForm) and writes
// the account only on the sheet's OK.
#pragma once

#include <QWidget>
#include <memory>

#include "transfer/accounts/AccountBasicForm.h"
#include "transfer/accounts/AccountPageChecks.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace taruvo {

class CAccountArray;
class CAccountData;

class CAccountBasicDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 131;

  // `accounts` (may be null) is searched for a duplicate address; `advice`
  // (may be null: the advice dialog) answers the service advice.
  // `passwordsForRunOnly` shows that no keyring keeps the passwords.
  CAccountBasicDialog(CAccountData& account, const CAccountArray* accounts, bool accountInArray,
                      bool passwordsForRunOnly, QuorraAdviceAsker* advice = nullptr, QWidget* parent = nullptr);
  ~CAccountBasicDialog() override;

  // Checks the page; false keeps it (the user was told, the focus moved).
  bool OnKillActive();
  // Writes the page into the account.
  void OnOK();

  // The object name of the control a check focuses.
  static QString ControlName(AccountControl control);
  const AccountBasicForm& Form() const { return m_form; }

 private:
  void Build();
  QWidget* BuildAddresses();
  QWidget* BuildReceive();
  QWidget* BuildSend();
  QWidget* BuildMailOnServer();
  void FillControls();
  void ReadControls();
  void UpdateControls();
  void OnAliases();
  void OnHandles();
  void OnSetPassword(bool smtp);
  QWidget* Control(AccountControl control) const;

  CAccountData& m_account;
  const CAccountArray* m_accounts;
  bool m_inArray;
  bool m_runOnly;
  QuorraAdviceAsker* m_advice;
  std::unique_ptr<QuorraAdviceAsker> m_ownAdvice;
  AccountBasicForm m_form;

  QLineEdit* m_address = nullptr;
  QLineEdit* m_handle = nullptr;
  QLineEdit* m_recvServer = nullptr;
  QLineEdit* m_recvPort = nullptr;
  QLineEdit* m_accountBox = nullptr;
  QLabel* m_passwordState = nullptr;
  QRadioButton* m_popV4 = nullptr;
  QRadioButton* m_popV6 = nullptr;
  QCheckBox* m_popSsl = nullptr;
  QCheckBox* m_apop = nullptr;
  QLineEdit* m_sendServer = nullptr;
  QLineEdit* m_sendPort = nullptr;
  QRadioButton* m_smtpV4 = nullptr;
  QRadioButton* m_smtpV6 = nullptr;
  QCheckBox* m_smtpSsl = nullptr;
  QCheckBox* m_smtpAuth = nullptr;
  QCheckBox* m_smtpSpecific = nullptr;
  QLabel* m_smtpAccountLabel = nullptr;
  QLineEdit* m_smtpAccount = nullptr;
  QLabel* m_smtpPasswordState = nullptr;
  QPushButton* m_smtpPasswordButton = nullptr;
  QCheckBox* m_smtpAuthSecure = nullptr;
  QCheckBox* m_readContents = nullptr;
  QCheckBox* m_readLimit = nullptr;
  QLineEdit* m_readThreshold = nullptr;
  QLabel* m_readLimitLabel = nullptr;
  QCheckBox* m_deleteAfterRead = nullptr;
  QCheckBox* m_deleteDuration = nullptr;
  QLineEdit* m_duration = nullptr;
};

}  // namespace taruvo
