// The rule editor, "振り分け条件": the targets, the conditions with their
// texts (each shown only while switched on), the three header-field
// conditions and the destination mailbox. It edits its own copy of a rule;
// OK checks every condition that is on and keeps the dialog open on the
// first one that does not compile.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sort/rules/CMailSortData.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace taruvo {

// Choosers the editor offers beside the address conditions: the accounts'
// addresses and the address book's. Each answers the chosen addresses, or
// nothing when the user cancelled; an unset one leaves its button off.
struct SortRulePickers {
  std::function<std::optional<std::vector<std::u16string>>()> accounts;
  std::function<std::optional<std::vector<std::u16string>>()> addresses;
};

class CMailSortDataDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 459;
  static constexpr int kReceivedId = 1435, kSentId = 1264;
  static constexpr int kOwnAccountId = 1588, kOwnAccountTextId = 1596, kPickAccountsId = 1597;
  static constexpr int kPeerId = 1589, kPeerTextId = 1595, kPickAddressesId = 1322;
  static constexpr int kTitleId = 1591, kTitleTextId = 1248, kUntitledId = 1109;
  static constexpr int kWholeTextId = 1592, kWholeTextTextId = 1249;
  static constexpr int kFieldIds[3] = {1102, 1106, 1107};
  static constexpr int kFieldNameIds[3] = {1110, 1111, 1104};
  static constexpr int kFieldSeparatorIds[3] = {1115, 1116, 1117};
  static constexpr int kFieldValueIds[3] = {1112, 1103, 1105};
  static constexpr int kDestinationId = 1240;
  static constexpr int kHelpId = 57670;

  // mailboxes: the names the destination box offers, in tree order.
  CMailSortDataDialog(const CMailSortData& rule, const std::vector<std::u16string>& mailboxes,
                      SortRulePickers pickers, QWidget* parent = nullptr);

  const CMailSortData& Rule() const { return m_rule; }
  void accept() override;

 signals:
  void helpRequested();

 private:
  struct Condition {
    QCheckBox* on = nullptr;
    std::vector<QWidget*> controls;
  };
  void UpdateControls();
  void Pick(const std::function<std::optional<std::vector<std::u16string>>()>& picker, QLineEdit* edit,
            bool clearWhenNone);
  // Stores the box in the flag; a condition that is on must compile.
  bool ValidateCondition(QCheckBox* box, QLineEdit* edit, uint32_t& on, std::u16string& text);
  bool Refuse(QWidget* focus, const std::u16string& message);

  CMailSortData m_rule;
  SortRulePickers m_pickers;
  QPushButton* m_pickAccounts = nullptr;
  QPushButton* m_pickAddresses = nullptr;
  QCheckBox* m_received = nullptr;
  QCheckBox* m_sent = nullptr;
  QCheckBox* m_untitled = nullptr;
  QLineEdit* m_ownAccount = nullptr;
  QLineEdit* m_peer = nullptr;
  QLineEdit* m_title = nullptr;
  QLineEdit* m_wholeText = nullptr;
  QLineEdit* m_fieldNames[3] = {};
  QLineEdit* m_fieldValues[3] = {};
  QComboBox* m_destination = nullptr;
  std::vector<Condition> m_conditions;
};

}  // namespace taruvo
