/*
 * Edits one sort rule in a private copy, m_rule, which the caller reads back after OK. The
 * constructor fills the controls from the rule and records each condition's switch with the
 * controls it governs in m_conditions; UpdateControls shows or hides them from that table. accept
 * walks the same table by position, writes the controls into m_rule and stops at the first entry
 * it has to refuse. The order in which the constructor adds conditions is therefore part of the
 * contract with accept.
 */
#include "sort/ui/CMailSortDataDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "sort/expression/MatchTokens.h"
#include "sort/rules/SortRuleDescription.h"

namespace taruvo {

namespace {

// Hands the widget back in its own type, so that creating, naming and storing it fit in one
// expression.
template <typename Widget>
Widget* Named(Widget* widget, int id) {
  widget->setObjectName(IdName(id));
  return widget;
}

QLineEdit* RuleEdit(int id, const std::u16string& text) {
  auto* edit = Named(new QLineEdit(ToQString(text)), id);
  edit->setMinimumWidth(240);
  return edit;
}

QCheckBox* RuleCheck(int id, const char16_t* text, bool checked) {
  auto* box = Named(new QCheckBox(QString::fromUtf16(text)), id);
  box->setChecked(checked);
  return box;
}

}  // namespace

CMailSortDataDialog::CMailSortDataDialog(const CMailSortData& rule, const std::vector<std::u16string>& mailboxes,
                                         SortRulePickers pickers, QWidget* parent)
    : QDialog(parent), m_rule(rule), m_pickers(std::move(pickers)) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("振り分け条件"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("条件"));
  auto* grid = new QGridLayout(group);
  int row = 0;

  // The target boxes stay out of m_conditions: they govern no other controls, and accept reads
  // them directly.
  m_received = RuleCheck(kReceivedId, u"受信メール(&R)", rule.targets & CMailSortData::kTargetReceived);
  m_sent = RuleCheck(kSentId, u"送信メール(&S)", rule.targets & CMailSortData::kTargetSent);
  auto* targets = new QHBoxLayout;
  targets->addWidget(m_received);
  targets->addWidget(m_sent);
  targets->addStretch();
  grid->addWidget(new QLabel(QStringLiteral("対象")), row, 0);
  grid->addLayout(targets, row++, 1, 1, 3);

  // A condition row: its switch, its text over two columns, and a third
  // control (a chooser button or the untitled switch).
  const auto conditionRow = [&](QCheckBox* on, QLineEdit* edit, QWidget* third) {
    grid->addWidget(on, row, 0);
    grid->addWidget(edit, row, 1, 1, 2);
    grid->addWidget(third, row++, 3);
    // The position matters: accept takes entry 0 as the own account, 1 as the peer address, 2 as
    // the title, 3 as the whole text and 4 to 6 as the header fields. A condition inserted between
    // them shifts these numbers.
    m_conditions.push_back({on, {edit, third}});
  };
  m_ownAccount = RuleEdit(kOwnAccountTextId, rule.ownAccount);
  m_pickAccounts = Named(new QPushButton(QStringLiteral("選択(X)...")), kPickAccountsId);
  conditionRow(RuleCheck(kOwnAccountId, u"自分のアカウント(&M)", rule.ownAccountOn != 0), m_ownAccount,
               m_pickAccounts);
  m_peer = RuleEdit(kPeerTextId, rule.peerAddress);
  m_pickAddresses = Named(new QPushButton(QStringLiteral("選択(&W)...")), kPickAddressesId);
  conditionRow(RuleCheck(kPeerId, u"相手のアドレス(&I)", rule.peerAddressOn != 0), m_peer, m_pickAddresses);
  m_title = RuleEdit(kTitleTextId, rule.title);
  m_untitled = RuleCheck(kUntitledId, u"無題", rule.untitled != 0);
  conditionRow(RuleCheck(kTitleId, u"タイトル(&T)", rule.titleOn != 0), m_title, m_untitled);

  auto* wholeOn = RuleCheck(kWholeTextId, u"全文(&A)", rule.wholeTextOn != 0);
  m_wholeText = RuleEdit(kWholeTextTextId, rule.wholeText);
  grid->addWidget(wholeOn, row, 0);
  grid->addWidget(m_wholeText, row++, 1, 1, 3);
  m_conditions.push_back({wholeOn, {m_wholeText}});

  grid->addWidget(new QLabel(QStringLiteral("メールヘッダ　フィールド名(複数指定はスペース区切り) ： 内容")), row++, 0, 1,
                  4);
  const char16_t* fieldTexts[] = {u"&1", u"&2", u"&3"};
  for (int i = 0; i < CMailSortData::kFieldCount; ++i) {
    const MailSortField& field = rule.fields[i];
    auto* on = RuleCheck(kFieldIds[i], fieldTexts[i], field.on != 0);
    m_fieldNames[i] = RuleEdit(kFieldNameIds[i], field.names);
    m_fieldNames[i]->setMinimumWidth(120);
    auto* separator = Named(new QLabel(QStringLiteral("：")), kFieldSeparatorIds[i]);
    m_fieldValues[i] = RuleEdit(kFieldValueIds[i], field.value);
    grid->addWidget(on, row, 0);
    grid->addWidget(m_fieldNames[i], row, 1);
    grid->addWidget(separator, row, 2);
    grid->addWidget(m_fieldValues[i], row++, 3);
    // Four conditions come before the loop, so field i lands at entry 4 + i. The separator is
    // listed too, so that it disappears together with the two edits.
    m_conditions.push_back({on, {m_fieldNames[i], m_fieldValues[i], separator}});
  }
  layout->addWidget(group);

  auto* destinationRow = new QHBoxLayout;
  auto* destinationLabel = new QLabel(QStringLiteral("振り分け先(&B)"));
  m_destination = Named(new QComboBox, kDestinationId);
  m_destination->setEditable(true);
  // A name typed by hand stays in the edit line and is not added to the offered names when Return
  // is pressed.
  m_destination->setInsertPolicy(QComboBox::NoInsert);
  for (const std::u16string& name : mailboxes) m_destination->addItem(ToQString(name));
  // Set after the names are added, because a combo box selects the first item put into it and
  // would otherwise show that name in place of the rule's destination.
  m_destination->setEditText(ToQString(rule.destination));
  destinationLabel->setBuddy(m_destination);
  destinationRow->addWidget(destinationLabel);
  destinationRow->addWidget(m_destination, 1);
  layout->addLayout(destinationRow);
  layout->addWidget(new DialogButtonRow(this, kHelpId, &CMailSortDataDialog::helpRequested));
  layout->addWidget(new QLabel(QStringLiteral("Lurabetで送受信したメールには、「メールヘッダ」の設定は働きません。")));

  for (const Condition& condition : m_conditions) {
    // clicked comes from the user's action and not from setChecked, so the initial state needs the
    // explicit UpdateControls call at the end of the constructor.
    connect(condition.on, &QCheckBox::clicked, this, [this] { UpdateControls(); });
  }
  // The last argument decides what choosing no address at all means: here it empties the account
  // text, while for the peer address below it leaves the text alone.
  connect(m_pickAccounts, &QPushButton::clicked, this, [this] { Pick(m_pickers.accounts, m_ownAccount, true); });
  connect(m_pickAddresses, &QPushButton::clicked, this, [this] { Pick(m_pickers.addresses, m_peer, false); });
  UpdateControls();
}

// Brings each condition's controls in line with its switch. Hiding leaves the texts in the edits,
// so switching a condition off and on again while the dialog is open loses nothing typed.
void CMailSortDataDialog::UpdateControls() {
  for (const Condition& condition : m_conditions) {
    const bool on = condition.on->isChecked();
    for (QWidget* control : condition.controls) {
      control->setVisible(on);
      control->setEnabled(on);
    }
  }
  // Must follow the loop, which enables the chooser buttons with their condition; a button stays
  // enabled only if its picker is set as well.
  m_pickAccounts->setEnabled(m_pickAccounts->isEnabled() && m_pickers.accounts);
  m_pickAddresses->setEnabled(m_pickAddresses->isEnabled() && m_pickers.addresses);
}

// Replaces the whole text of the edit with the chosen addresses, joined by OR: two addresses
// become the quoted first, " OR " and the quoted second. Quoting each one keeps the joining OR
// apart from the address text.
void CMailSortDataDialog::Pick(const std::function<std::optional<std::vector<std::u16string>>()>& picker,
                               QLineEdit* edit, bool clearWhenNone) {
  if (!picker) return;
  const std::optional<std::vector<std::u16string>> chosen = picker();
  // A cancelled picker changes nothing in either case; an empty choice gets past here only with
  // clearWhenNone, and then the text built below is empty.
  if (!chosen || (chosen->empty() && !clearWhenNone)) return;
  std::u16string text;
  for (const std::u16string& address : *chosen) {
    if (!text.empty()) text += u" OR ";
    text += QuoteMatchPattern(address);
  }
  edit->setText(ToQString(text));
}

// The answer is always false, so that a validator can return the refusal directly. The focus moves
// before the message, so the user comes back to the control at fault; a null focus leaves it where
// it is.
bool CMailSortDataDialog::Refuse(QWidget* focus, const std::u16string& message) {
  if (focus != nullptr) focus->setFocus();
  CurrentPrompt().Message(message, UserPrompt::Kind::Warning);
  return false;
}

bool CMailSortDataDialog::ValidateCondition(QCheckBox* box, QLineEdit* edit, uint32_t& on, std::u16string& text) {
  on = box->isChecked() ? 1 : 0;
  // A condition that is off keeps the text it had.
  if (on == 0) return true;
  // The text enters the rule before it is checked, so after a refusal m_rule can hold text that
  // does not compile. Rule() is meant to be read only once the dialog was accepted.
  text = FromQString(edit->text());
  std::u16string error;
  return CheckSortCondition(text, error) || Refuse(edit, error);
}

void CMailSortDataDialog::accept() {
  CMailSortData& r = m_rule;
  // Only the low four bits are rebuilt from the boxes and the higher ones survive: 0x25 becomes
  // 0x20 before the boxes add their flags.
  r.targets &= ~0xFu;
  if (m_received->isChecked()) r.targets |= CMailSortData::kTargetReceived;
  if (m_sent->isChecked()) r.targets |= CMailSortData::kTargetSent;
  if ((r.targets & 0x3u) == 0) {
    Refuse(nullptr, u"「対象」から最低ひとつを選んでください。");
    return;
  }
  if (!ValidateCondition(m_conditions[0].on, m_ownAccount, r.ownAccountOn, r.ownAccount)) return;
  if (!ValidateCondition(m_conditions[1].on, m_peer, r.peerAddressOn, r.peerAddress)) return;
  // The title does not go through ValidateCondition because an empty text is allowed when the
  // untitled box is checked. A text that is present is checked with or without that box. While the
  // condition is off, both the title and the untitled flag keep their earlier values.
  r.titleOn = m_conditions[2].on->isChecked() ? 1 : 0;
  if (r.titleOn != 0) {
    r.untitled = m_untitled->isChecked() ? 1 : 0;
    r.title = FromQString(m_title->text());
    std::u16string error;
    // With "無題" the title may stay empty.
    if ((r.untitled == 0 || !r.title.empty()) && !CheckSortCondition(r.title, error)) {
      Refuse(m_title, error);
      return;
    }
  }
  if (!ValidateCondition(m_conditions[3].on, m_wholeText, r.wholeTextOn, r.wholeText)) return;
  for (int i = 0; i < CMailSortData::kFieldCount; ++i) {
    MailSortField& field = r.fields[i];
    // Field 0 uses entry 4 and field 2 entry 6, matching the order of the constructor's loop.
    if (!ValidateCondition(m_conditions[4 + static_cast<size_t>(i)].on, m_fieldValues[i], field.on, field.value)) {
      return;
    }
    // The names are kept whether or not the field is on; they are not tried.
    field.names = FromQString(m_fieldNames[i]->text());
  }
  r.destination = FromQString(m_destination->currentText());
  // An empty name is the only one refused here; a typed name that is not among the offered
  // mailboxes passes.
  if (r.destination.empty()) {
    Refuse(m_destination, u"振り分け先のメールボックス名を選択してください。");
    return;
  }
  QDialog::accept();
}

}  // namespace taruvo
