// The Access dialog.
#include "transfer/ui/CAccessDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {

namespace {

// Lets the user choose what an access does and for which accounts. The constructor fills the
// controls from an AccessChoice, and Choice reads them back into a new one. Publish passes that
// choice to the publishPreview hook whenever a reservation or account tick changes, and the
// destructor withdraws it with null. accept checks the choice and then hands it to the start hook.
// The dialog reaches the rest of the program mainly through these hooks, and each is tested before
// it is called, so a caller may leave some empty.
constexpr char16_t kAccessBusyMessage[] = u"通信中はこの操作はできません。";

QCheckBox* AccessCheck(const QString& text, int id, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::number(id));
  box->setChecked(checked);
  return box;
}

}  // namespace

CAccessDialog::CAccessDialog(const AccessChoice& initial, const CAccountArray& accounts, bool showHangUp, Hooks hooks,
                             QWidget* parent)
    : QDialog(parent), m_hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("137"));
  setWindowTitle(QStringLiteral("アクセス"));
  // The dialog deletes itself on closing, so it must be created with new, and a caller must not
  // keep a plain pointer beyond that.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  m_receive = AccessCheck(QStringLiteral("新着メール受信(&M)"), 1040, initial.receive, this);
  m_reservations = AccessCheck(QStringLiteral("予約実行(&R)"), 1041, initial.reservations, this);
  m_clearNew = AccessCheck(QStringLiteral("新規アーティクルマークをクリア(&N)"), 1559, initial.clearNew, this);
  m_hangUp = AccessCheck(QStringLiteral("DUN切断(&X)"), 1260, initial.hangUp, this);
  for (QCheckBox* box : {m_receive, m_reservations, m_clearNew, m_hangUp}) layout->addWidget(box);
  auto* label = new QLabel(QStringLiteral("アカウント(&A)"), this);
  m_accounts = new QListWidget(this);
  m_accounts->setObjectName(QStringLiteral("1042"));
  label->setBuddy(m_accounts);
  layout->addWidget(label);
  layout->addWidget(m_accounts);
  for (const auto& account : accounts.Accounts) {
    auto* line = new QListWidgetItem(ToQString(account->Address), m_accounts);
    // The ID travels with the line because Choice reports accounts by ID; the address is only what
    // is shown.
    line->setData(Qt::UserRole, QVariant::fromValue(account->ID));
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    const bool ticked =
        std::find(initial.accounts.begin(), initial.accounts.end(), account->ID) != initial.accounts.end();
    // Setting the tick counts as an item change. The signal is connected further down, so filling
    // the list publishes nothing.
    line->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  auto* row = new QHBoxLayout;
  auto* makeDefault = new QPushButton(QStringLiteral("既定値にする(&D)"), this);
  makeDefault->setObjectName(QStringLiteral("1043"));
  auto* dialUp = new QPushButton(QStringLiteral("ダイヤルアップ設定(&U)"), this);
  dialUp->setObjectName(QStringLiteral("1044"));
  // Decided once, here: a hook cannot be supplied later.
  dialUp->setEnabled(static_cast<bool>(m_hooks.dialUpSettings));
  connect(dialUp, &QPushButton::clicked, this, [this] {
    if (m_hooks.dialUpSettings) m_hooks.dialUpSettings();
  });
  row->addWidget(makeDefault);
  row->addWidget(dialUp);
  layout->addLayout(row);
  const QString helpName = IdName(kHelpId);
  QDialogButtonBox* buttons =
      MakeButtonRow(this, {{QStringLiteral("アクセス(&G)"), IdName(1), QDialogButtonBox::AcceptRole},
                           {QStringLiteral("キャンセル"), IdName(2), QDialogButtonBox::RejectRole},
                           {QStringLiteral("ヘルプ"), helpName, QDialogButtonBox::HelpRole}});
  ConnectHelpButton(this, Button(buttons, helpName), &CAccessDialog::helpRequested);
  layout->addWidget(buttons);
  connect(makeDefault, &QPushButton::clicked, this, [this] {
    if (m_hooks.makeDefault) m_hooks.makeDefault(Choice());
  });
  // Receiving and clearing the marks do not change which reservations run.
  connect(m_reservations, &QCheckBox::clicked, this, [this] { Publish(); });
  connect(m_accounts, &QListWidget::itemChanged, this, [this] { Publish(); });
  // Sends the first preview, now that every control Choice reads exists and is filled.
  Refresh(showHangUp);
  // The accounts are what a person changes most; and with the focus there
  // Return starts the access on every desktop (where Return presses the
  // focused button, it would tick the first check box instead).
  m_accounts->setFocus();
  if (m_accounts->count() > 0) m_accounts->setCurrentRow(0);
}

// Runs however the dialog was closed, so the preview never outlives it. What the hook refers to
// must still exist at that moment.
CAccessDialog::~CAccessDialog() {
  if (m_hooks.publishPreview) m_hooks.publishPreview(nullptr);
}

AccessChoice CAccessDialog::Choice() const {
  AccessChoice choice;
  choice.receive = m_receive->isChecked();
  choice.reservations = m_reservations->isChecked();
  choice.clearNew = m_clearNew->isChecked();
  choice.hangUp = m_hangUp->isChecked();
  // The accounts come out in the order of the list, not in the order they were ticked.
  for (int i = 0; i < m_accounts->count(); ++i) {
    const QListWidgetItem* line = m_accounts->item(i);
    if (line->checkState() == Qt::Checked) choice.accounts.push_back(line->data(Qt::UserRole).toUInt());
  }
  return choice;
}

// Only the box's visibility and use change. Its tick stays, so Choice still reports hangUp from a
// hidden box.
void CAccessDialog::Refresh(bool showHangUp) {
  m_hangUp->setEnabled(showHangUp);
  m_hangUp->setVisible(showHangUp);
  Publish();
}

void CAccessDialog::Publish() {
  if (!m_hooks.publishPreview) return;
  const AccessChoice choice = Choice();
  // The pointer leads to a local variable: a receiver that needs the choice after the call must
  // copy it.
  m_hooks.publishPreview(&choice);
}

// Each refusal returns before QDialog::accept, which leaves the dialog open with its entries.
void CAccessDialog::accept() {
  const AccessChoice choice = Choice();
  if (const auto refusal = CheckAccessChoice(choice)) {
    CurrentPrompt().Message(*refusal, UserPrompt::Kind::Warning);
    return;
  }
  // Asked before confirmStart, so that no compose window is brought forward for an access that
  // cannot start anyway.
  if (m_hooks.accessRunning && m_hooks.accessRunning()) {
    CurrentPrompt().Message(kAccessBusyMessage, UserPrompt::Kind::Warning);
    return;
  }
  if (m_hooks.confirmStart && !m_hooks.confirmStart()) return;
  // The choice handed over is the one checked above. The dialog, and with it the preview, still
  // exists while the hook runs.
  if (m_hooks.start) m_hooks.start(choice);
  QDialog::accept();
}

}  // namespace taruvo
