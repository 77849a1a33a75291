// The timer-access dialog.
#include "transfer/ui/CAccessTimerDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/CTimerData.h"

namespace taruvo {

namespace {

// Edits a timer schedule that belongs to the caller. The constructor turns the CTimerData into a
// TimerChoice and fills the controls from it; Choice reads the controls back, and both accept and
// reject store the result in the schedule, switched on or off. accept then checks the stored
// schedule and stays open on a problem. UpdateControls keeps the fields in step with the radio
// buttons. The schedule is held by reference and must outlive the dialog. Named gives a control
// its id as object name and returns it with its own type, so creation and naming fit in one
// expression.
template <typename Widget>
Widget* Named(Widget* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

}  // namespace

CAccessTimerDialog::CAccessTimerDialog(CTimerData& schedule, const CAccountArray& accounts, QWidget* parent)
    : QDialog(parent), m_schedule(schedule) {
  setObjectName(QStringLiteral("161"));
  setWindowTitle(QStringLiteral("タイマーアクセス"));
  const TimerChoice choice = TimerChoiceFrom(schedule, accounts);
  auto* layout = new QVBoxLayout(this);
  m_mail = Named(new QCheckBox(QStringLiteral("新着メール受信(&M)"), this), 1040);
  m_toDo = Named(new QCheckBox(QStringLiteral("予約実行(&R)"), this), 1041);
  m_clearNew = Named(new QCheckBox(QStringLiteral("新規アーティクルマークをクリア(&N)"), this), 1559);
  m_mail->setChecked(choice.mail);
  m_toDo->setChecked(choice.toDo);
  m_clearNew->setChecked(choice.clearNew);
  for (QCheckBox* box : {m_mail, m_toDo, m_clearNew}) layout->addWidget(box);

  m_ownSettings = Named(new QRadioButton(QStringLiteral("アカウントの設定に従う"), this), 1250);
  m_listed = Named(new QRadioButton(QStringLiteral("ここで指定する"), this), 1251);
  // The radio buttons all have the dialog as parent, and Qt would treat them as one exclusive set.
  // The two button groups keep the choice of accounts apart from the choice of time.
  auto* whose = new QButtonGroup(this);
  whose->addButton(m_ownSettings);
  whose->addButton(m_listed);
  (choice.listedAccounts ? m_listed : m_ownSettings)->setChecked(true);
  layout->addWidget(m_ownSettings);
  layout->addWidget(m_listed);
  auto* accountLabel = new QLabel(QStringLiteral("アクセスするアカウント(&A)"), this);
  m_accounts = Named(new QListWidget(this), 1042);
  accountLabel->setBuddy(m_accounts);
  for (const auto& account : accounts.Accounts) {
    auto* line = new QListWidgetItem(ToQString(account->Address), m_accounts);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    // Accounts are matched by address, not by ID. A stored address that no account has any more
    // gets no line, and so drops out when the choice is next stored.
    const bool ticked = std::find(choice.accounts.begin(), choice.accounts.end(), account->Address) != choice.accounts.end();
    line->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(accountLabel);
  layout->addWidget(m_accounts);

  auto* when = new QGridLayout;
  auto* types = new QButtonGroup(this);
  m_types = {Named(new QRadioButton(QStringLiteral("単発で指定時刻に"), this), 1246),
             Named(new QRadioButton(QStringLiteral("毎日指定時刻に"), this), 1247),
             Named(new QRadioButton(QStringLiteral("一定間隔ごとに"), this), 1248)};
  for (QRadioButton* button : m_types) types->addButton(button);
  types->setExclusive(true);
  // The type is the index into m_types: 1 ticks the daily button. A value outside 0 to 2 ticks
  // none, and the time fields then all stay greyed.
  if (choice.type >= 0 && choice.type <= 2) m_types[static_cast<size_t>(choice.type)]->setChecked(true);
  m_time = Named(new QLineEdit(ToQString(choice.time), this), 1238);
  m_timeList = Named(new QLineEdit(ToQString(choice.timeList), this), 1240);
  m_from = Named(new QLineEdit(ToQString(choice.timeFrom), this), 1241);
  m_to = Named(new QLineEdit(ToQString(choice.timeTo), this), 1242);
  m_interval = Named(new QLineEdit(ToQString(choice.interval), this), 1243);
  when->addWidget(m_types[0], 0, 0);
  when->addWidget(m_time, 0, 1);
  when->addWidget(m_types[1], 1, 0);
  when->addWidget(new QLabel(QStringLiteral("時刻　スペースで区切って複数指定可"), this), 1, 1);
  when->addWidget(m_timeList, 2, 1);
  when->addWidget(m_types[2], 3, 0);
  auto* interval = new QHBoxLayout;
  interval->addWidget(m_from);
  interval->addWidget(new QLabel(QStringLiteral("から"), this));
  interval->addWidget(m_to);
  interval->addWidget(new QLabel(QStringLiteral("まで"), this));
  interval->addWidget(m_interval);
  interval->addWidget(new QLabel(QStringLiteral("分間隔で"), this));
  // The row spans both columns, since its three fields and their words would not fit beside a
  // button.
  when->addLayout(interval, 4, 0, 1, 2);
  layout->addLayout(when);
  layout->addWidget(new QLabel(QStringLiteral("時刻は「時:分」で指定"), this));

  const QString helpName = IdName(kHelpId);
  QDialogButtonBox* buttons =
      MakeButtonRow(this, {{QStringLiteral("セットする"), IdName(1), QDialogButtonBox::AcceptRole},
                           {QStringLiteral("セットしない"), IdName(2), QDialogButtonBox::RejectRole},
                           {QStringLiteral("ヘルプ"), helpName, QDialogButtonBox::HelpRole}});
  ConnectHelpButton(this, Button(buttons, helpName), &CAccessTimerDialog::helpRequested);
  layout->addWidget(buttons);
  // toggled comes from the button that loses the tick as well as from the one that gains it, so
  // UpdateControls may run twice for one click; it only reads states, so that does no harm.
  for (QRadioButton* button : {m_ownSettings, m_listed, m_types[0], m_types[1], m_types[2]}) {
    connect(button, &QRadioButton::toggled, this, [this] { UpdateControls(); });
  }
  // The buttons were set before the signals were connected, so the first state has to be applied
  // by hand.
  UpdateControls();
}

// Reads every field, also greyed or hidden ones, so entries for a type not chosen now are kept
// with the rest.
TimerChoice CAccessTimerDialog::Choice() const {
  TimerChoice choice;
  choice.mail = m_mail->isChecked();
  choice.toDo = m_toDo->isChecked();
  choice.clearNew = m_clearNew->isChecked();
  choice.listedAccounts = m_listed->isChecked();
  for (int i = 0; i < m_accounts->count(); ++i) {
    // The line's text is the account's address and goes back into the choice as it is; a
    // decoration added to the text would end up in the schedule.
    if (m_accounts->item(i)->checkState() == Qt::Checked) choice.accounts.push_back(FromQString(m_accounts->item(i)->text()));
  }
  // Stays -1 when no type is ticked. With the third button ticked the loop gives 2.
  choice.type = -1;
  for (size_t i = 0; i < m_types.size(); ++i) {
    if (m_types[i]->isChecked()) choice.type = static_cast<int>(i);
  }
  choice.time = FromQString(m_time->text());
  choice.timeList = FromQString(m_timeList->text());
  choice.timeFrom = FromQString(m_from->text());
  choice.timeTo = FromQString(m_to->text());
  choice.interval = FromQString(m_interval->text());
  return choice;
}

void CAccessTimerDialog::UpdateControls() {
  m_accounts->setEnabled(m_listed->isChecked());
  // Hiding the list does not clear its ticks: switching to the accounts' own settings and back
  // shows them again.
  m_accounts->setVisible(m_listed->isChecked());
  m_time->setEnabled(m_types[0]->isChecked());
  m_timeList->setEnabled(m_types[1]->isChecked());
  for (QLineEdit* edit : {m_from, m_to, m_interval}) edit->setEnabled(m_types[2]->isChecked());
}

// Finds the box a problem belongs to. Null means there is no single box to point at, and accept
// then leaves the focus alone.
QLineEdit* CAccessTimerDialog::FieldEdit(TimerField field) const {
  switch (field) {
    case TimerField::timeList: return m_timeList;
    case TimerField::interval: return m_interval;
    case TimerField::none: break;
  }
  return nullptr;
}

void CAccessTimerDialog::accept() {
  // The entries go into the schedule before the check: a refusal leaves them
  // there, switched on, while the dialog stays open, and "セットしない" then
  // switches them off.
  StoreTimerChoice(Choice(), true, m_schedule);
  // The check reads the schedule, not the controls, which is why the entries have to be stored
  // first.
  if (const auto problem = CheckTimerSchedule(m_schedule)) {
    CurrentPrompt().Message(problem->message, UserPrompt::Kind::Warning);
    // Puts the cursor where the correction is needed once the message has been dismissed.
    if (QLineEdit* edit = FieldEdit(problem->field)) edit->setFocus();
    return;
  }
  QDialog::accept();
}

// Escape and the window's close button come here too, as QDialog sends both to reject. What was
// typed is stored without a check, but switched off, so it is there when the dialog is next filled
// from this schedule.
void CAccessTimerDialog::reject() {
  StoreTimerChoice(Choice(), false, m_schedule);
  QDialog::reject();
}

}  // namespace taruvo
