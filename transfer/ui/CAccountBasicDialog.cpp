// The basic page of the account sheet.
#include "transfer/ui/CAccountBasicDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/accounts/AccountTextLists.h"
#include "transfer/ui/CAccountAliasDialog.h"
#include "transfer/ui/CAccountHandlesDialog.h"
#include "transfer/ui/CAtQuorraSMTPDialog.h"
#include "transfer/ui/CChangePasswordDialog.h"

namespace taruvo {
namespace {

// Builds a page of server, log-on and mail-on-server settings over m_form, a copy of the account's
// values. The constructor runs Build, FillControls and UpdateControls in that order; from then on
// the check boxes with dependents call UpdateControls, which reads the controls into the form and
// shows, hides or greys widgets by it. The buttons open dialogs that edit the form's lists and
// passwords. OnKillActive checks the form and refills the page from it, and OnOK writes the
// account without a check of its own.
template <typename W>
W* NamedControl(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  // Return in a box is the sheet's OK, never one of the page's buttons.
  if (auto* button = qobject_cast<QPushButton*>(widget)) button->setAutoDefault(false);
  return widget;
}

QLineEdit* Box(const char* name) { return NamedControl(new QLineEdit, name); }
QCheckBox* Check(const char* text, const char* name) { return NamedControl(new QCheckBox(QString::fromUtf8(text)), name); }

QLabel* BuddyLabel(const char* text, QWidget* buddy) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setBuddy(buddy);
  return label;
}

// The first two rows of a server's group: its name, then its port with the
// choice of IPv4 or IPv6.
void AddServerRows(QGridLayout* grid, QLabel* label, QLineEdit* server, QLineEdit* port, QRadioButton* v4,
                   QRadioButton* v6) {
  grid->addWidget(label, 0, 0);
  grid->addWidget(server, 0, 1, 1, 2);
  port->setMaximumWidth(80);
  grid->addWidget(new QLabel(QStringLiteral("ポート")), 1, 0);
  grid->addWidget(port, 1, 1);
  // The group makes the two radio buttons exclusive of each other; the grid as its parent frees it
  // with the layout.
  auto* family = new QButtonGroup(grid);
  family->addButton(v4);
  family->addButton(v6);
  auto* radios = new QHBoxLayout;
  radios->addWidget(v4);
  radios->addWidget(v6);
  grid->addLayout(radios, 1, 2);
}

// Disables as well as hides: UpdateControls tests isEnabled() to see whether the focused widget
// was lost, so a widget that was only hidden would escape that test.
void ShowIf(QWidget* widget, bool on) {
  widget->setEnabled(on);
  widget->setVisible(on);
}

}  // namespace

CAccountBasicDialog::CAccountBasicDialog(CAccountData& account, const CAccountArray* accounts, bool accountInArray,
                                         bool passwordsForRunOnly, QuorraAdviceAsker* advice, QWidget* parent)
    : QWidget(parent),
      m_account(account),
      m_accounts(accounts),
      m_inArray(accountInArray),
      m_runOnly(passwordsForRunOnly),
      m_advice(advice),
      m_form(BasicFormFromAccount(account)) {
  setObjectName(QString::number(kDialogId));
  // Without an asker from the caller the page owns one, and m_advice points at it; a caller's
  // asker is not owned and must outlive the page.
  if (m_advice == nullptr) {
    m_ownAdvice = std::make_unique<QuorraAdviceDialogAsker>(this);
    m_advice = m_ownAdvice.get();
  }
  // Build connects the toggled signals, so filling the check boxes can already run UpdateControls;
  // the widgets must exist by then, because ReadControls dereferences them.
  Build();
  FillControls();
  UpdateControls();
}

CAccountBasicDialog::~CAccountBasicDialog() = default;

// These strings must equal the names given in the Build methods, as Control looks the widget up by
// them. TimeOut and MaxRcpt belong to the advanced page, which names its boxes through this
// method; Control returns null for them here.
QString CAccountBasicDialog::ControlName(AccountControl control) {
  switch (control) {
    case AccountControl::Address: return QStringLiteral("address");
    case AccountControl::RecvServer: return QStringLiteral("recvServer");
    case AccountControl::RecvPort: return QStringLiteral("recvPort");
    case AccountControl::Account: return QStringLiteral("account");
    case AccountControl::PopSsl: return QStringLiteral("popSsl");
    case AccountControl::SendServer: return QStringLiteral("sendServer");
    case AccountControl::SendPort: return QStringLiteral("sendPort");
    case AccountControl::SmtpSsl: return QStringLiteral("smtpSsl");
    case AccountControl::SmtpAccount: return QStringLiteral("smtpAccount");
    case AccountControl::ReadThreshold: return QStringLiteral("readThreshold");
    case AccountControl::Duration: return QStringLiteral("duration");
    case AccountControl::TimeOut: return QStringLiteral("timeOut");
    case AccountControl::MaxRcpt: return QStringLiteral("maxRcpt");
    case AccountControl::None: break;
  }
  return {};
}

QWidget* CAccountBasicDialog::Control(AccountControl control) const {
  const QString name = ControlName(control);
  // A null name would make findChild match the first child widget, so no name means no control.
  return name.isEmpty() ? nullptr : findChild<QWidget*>(name);
}

void CAccountBasicDialog::Build() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildAddresses());
  auto* servers = new QHBoxLayout;
  servers->addWidget(BuildReceive());
  servers->addWidget(BuildSend());
  layout->addLayout(servers);
  layout->addWidget(BuildMailOnServer());
  if (m_runOnly) {
    auto* note = NamedControl(new QLabel(QStringLiteral(
                                  "キーリングが使えないため、パスワードはタルボを終了するまでのあいだだけ覚えておきます。"
                                  "次に起動したときにもう一度お尋ねします。")),
                              "runOnlyNote");
    note->setWordWrap(true);
    layout->addWidget(note);
  }
  layout->addStretch();
}

QWidget* CAccountBasicDialog::BuildAddresses() {
  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  m_address = Box("address");
  grid->addWidget(BuddyLabel("メールアドレス(&M)", m_address), 0, 0);
  grid->addWidget(m_address, 0, 1);
  auto* aliases = NamedControl(new QPushButton(QStringLiteral("別名(&K)...")), "aliases");
  grid->addWidget(aliases, 0, 2);
  m_handle = Box("handle");
  grid->addWidget(BuddyLabel("名前/ハンドル(&H)", m_handle), 1, 0);
  grid->addWidget(m_handle, 1, 1);
  auto* handles = NamedControl(new QPushButton(QStringLiteral("複数(&U)...")), "handles");
  grid->addWidget(handles, 1, 2);
  connect(aliases, &QPushButton::clicked, this, [this] { OnAliases(); });
  connect(handles, &QPushButton::clicked, this, [this] { OnHandles(); });
  return box;
}

QWidget* CAccountBasicDialog::BuildReceive() {
  auto* group = new QGroupBox(QStringLiteral("受信(POP3)"));
  auto* grid = new QGridLayout(group);
  m_recvServer = Box("recvServer");
  m_recvPort = Box("recvPort");
  m_popV4 = NamedControl(new QRadioButton(QStringLiteral("IPv4")), "popV4");
  m_popV6 = NamedControl(new QRadioButton(QStringLiteral("IPv6")), "popV6");
  AddServerRows(grid, BuddyLabel("POP3サーバー名(&N)", m_recvServer), m_recvServer, m_recvPort, m_popV4, m_popV6);
  m_accountBox = Box("account");
  grid->addWidget(BuddyLabel("アカウント名(&C)", m_accountBox), 2, 0);
  grid->addWidget(m_accountBox, 2, 1, 1, 2);
  m_passwordState = NamedControl(new QLabel, "passwordState");
  grid->addWidget(m_passwordState, 3, 0);
  auto* setPassword = NamedControl(new QPushButton(QStringLiteral("パスワード設定(&P)...")), "setPassword");
  grid->addWidget(setPassword, 3, 1, 1, 2);
  m_popSsl = Check("SSL暗号化(&Y)", "popSsl");
  grid->addWidget(m_popSsl, 4, 0, 1, 3);
  m_apop = Check("セキュリティ保護認証でログオン(&S)", "apop");
  grid->addWidget(m_apop, 5, 0, 1, 3);
  // Rows 0 to 5 are in use; the empty row 6 takes the spare height, so they stay together at the
  // top when the SMTP group is taller.
  grid->setRowStretch(6, 1);
  connect(setPassword, &QPushButton::clicked, this, [this] { OnSetPassword(false); });
  connect(m_popSsl, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  return group;
}

QWidget* CAccountBasicDialog::BuildSend() {
  auto* group = new QGroupBox(QStringLiteral("送信(SMTP)"));
  auto* grid = new QGridLayout(group);
  m_sendServer = Box("sendServer");
  m_sendPort = Box("sendPort");
  m_smtpV4 = NamedControl(new QRadioButton(QStringLiteral("IPv4")), "smtpV4");
  m_smtpV6 = NamedControl(new QRadioButton(QStringLiteral("IPv6")), "smtpV6");
  AddServerRows(grid, BuddyLabel("SMTPサーバー名(&O)", m_sendServer), m_sendServer, m_sendPort, m_smtpV4, m_smtpV6);
  m_smtpSsl = Check("SSL暗号化(&Z)", "smtpSsl");
  grid->addWidget(m_smtpSsl, 2, 0, 1, 3);
  m_smtpAuth = Check("認証が必要(&L)", "smtpAuth");
  grid->addWidget(m_smtpAuth, 3, 0, 1, 3);
  m_smtpSpecific = Check("受信と別の認証を使用(&E)", "smtpSpecific");
  grid->addWidget(m_smtpSpecific, 4, 0, 1, 3);
  m_smtpAccount = Box("smtpAccount");
  // The label is kept as a member because UpdateControls hides it along with its box; otherwise it
  // would be left standing alone.
  m_smtpAccountLabel = NamedControl(BuddyLabel("アカウント名(&D)", m_smtpAccount), "smtpAccountLabel");
  grid->addWidget(m_smtpAccountLabel, 5, 0);
  grid->addWidget(m_smtpAccount, 5, 1, 1, 2);
  m_smtpPasswordState = NamedControl(new QLabel, "smtpPasswordState");
  grid->addWidget(m_smtpPasswordState, 6, 0);
  m_smtpPasswordButton = NamedControl(new QPushButton(QStringLiteral("パスワード設定(&Q)...")), "setSmtpPassword");
  grid->addWidget(m_smtpPasswordButton, 6, 1, 1, 2);
  m_smtpAuthSecure = Check("セキュリティ保護認証でログオン(&T)", "smtpAuthSecure");
  grid->addWidget(m_smtpAuthSecure, 7, 0, 1, 3);
  grid->setRowStretch(8, 1);
  connect(m_smtpPasswordButton, &QPushButton::clicked, this, [this] { OnSetPassword(true); });
  // Toggling any of these runs UpdateControls; m_smtpAuthSecure has no connection, so its state
  // reaches the form at the next ReadControls.
  for (QCheckBox* check : {m_smtpSsl, m_smtpAuth, m_smtpSpecific}) {
    connect(check, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  }
  return group;
}

QWidget* CAccountBasicDialog::BuildMailOnServer() {
  auto* group = new QGroupBox(QStringLiteral("サーバー上のメール"));
  auto* grid = new QGridLayout(group);
  m_readContents = Check("内容を読み取る", "readContents");
  grid->addWidget(m_readContents, 0, 0);
  m_readLimit = Check("サイズが", "readLimit");
  m_readThreshold = Box("readThreshold");
  m_readThreshold->setMaximumWidth(80);
  m_readLimitLabel = NamedControl(new QLabel(QStringLiteral("KB以下のメールのみ")), "readLimitLabel");
  auto* limit = new QHBoxLayout;
  limit->addWidget(m_readLimit);
  limit->addWidget(m_readThreshold);
  limit->addWidget(m_readLimitLabel);
  limit->addStretch();
  grid->addLayout(limit, 0, 1);
  m_deleteAfterRead = Check("内容読み取り時自動削除", "deleteAfterRead");
  grid->addWidget(m_deleteAfterRead, 1, 0);
  m_deleteDuration = Check("受信後", "deleteDuration");
  m_duration = Box("duration");
  m_duration->setMaximumWidth(80);
  auto* days = new QHBoxLayout;
  days->addWidget(m_deleteDuration);
  days->addWidget(m_duration);
  days->addWidget(new QLabel(QStringLiteral("日で削除")));
  days->addStretch();
  grid->addLayout(days, 1, 1);
  // These three are wired because the limit, size and day boxes are enabled from the form;
  // m_deleteAfterRead just waits for the next ReadControls.
  for (QCheckBox* check : {m_readContents, m_readLimit, m_deleteDuration}) {
    connect(check, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  }
  return group;
}

void CAccountBasicDialog::FillControls() {
  // A copy: each check box set below reads the controls back into the form.
  const AccountBasicForm f = m_form;
  m_address->setText(ToQString(f.address));
  m_handle->setText(ToQString(f.handle));
  m_recvServer->setText(ToQString(f.recvServer));
  m_recvPort->setText(ToQString(f.recvPort));
  m_accountBox->setText(ToQString(f.account));
  m_apop->setChecked(f.apop);
  m_popSsl->setChecked(f.popSsl);
  (f.popV6 ? m_popV6 : m_popV4)->setChecked(true);
  m_sendServer->setText(ToQString(f.sendServer));
  m_sendPort->setText(ToQString(f.sendPort));
  m_smtpAccount->setText(ToQString(f.smtpAccount));
  m_smtpAuth->setChecked(f.smtpAuth);
  m_smtpSpecific->setChecked(f.smtpSpecific);
  m_smtpAuthSecure->setChecked(f.smtpAuthSecure);
  m_smtpSsl->setChecked(f.smtpSsl);
  (f.smtpV6 ? m_smtpV6 : m_smtpV4)->setChecked(true);
  m_readContents->setChecked(f.readContents);
  m_readLimit->setChecked(f.readLimit);
  m_readThreshold->setText(ToQString(f.readThreshold));
  m_deleteAfterRead->setChecked(f.deleteAfterRead);
  m_deleteDuration->setChecked(f.deleteDuration);
  m_duration->setText(ToQString(f.duration));
}

// Hidden and disabled controls are read too, so an SMTP account name survives in the form while
// its box is hidden. The passwords and the lists of aliases and handles have no control on the
// page and are left alone.
void CAccountBasicDialog::ReadControls() {
  AccountBasicForm& f = m_form;
  f.address = FromQString(m_address->text());
  f.handle = FromQString(m_handle->text());
  f.recvServer = FromQString(m_recvServer->text());
  f.recvPort = FromQString(m_recvPort->text());
  f.account = FromQString(m_accountBox->text());
  f.apop = m_apop->isChecked();
  f.popSsl = m_popSsl->isChecked();
  f.popV6 = m_popV6->isChecked();
  f.sendServer = FromQString(m_sendServer->text());
  f.sendPort = FromQString(m_sendPort->text());
  f.smtpAccount = FromQString(m_smtpAccount->text());
  f.smtpAuth = m_smtpAuth->isChecked();
  f.smtpSpecific = m_smtpSpecific->isChecked();
  f.smtpAuthSecure = m_smtpAuthSecure->isChecked();
  f.smtpSsl = m_smtpSsl->isChecked();
  f.smtpV6 = m_smtpV6->isChecked();
  f.readContents = m_readContents->isChecked();
  f.readLimit = m_readLimit->isChecked();
  f.readThreshold = FromQString(m_readThreshold->text());
  f.deleteAfterRead = m_deleteAfterRead->isChecked();
  f.deleteDuration = m_deleteDuration->isChecked();
  f.duration = FromQString(m_duration->text());
}

void CAccountBasicDialog::UpdateControls() {
  ReadControls();
  // Taken before any widget is switched off, because disabling one can move the focus. Null, as
  // during construction, skips the focus step.
  QWidget* focused = focusWidget();
  const bool hadFocus = focused != nullptr && focused->isEnabled();
  m_passwordState->setText(ToQString(PasswordStateText(m_form.password)));
  m_smtpPasswordState->setText(ToQString(PasswordStateText(m_form.smtpPassword)));
  const AccountBasicEnabled on = BasicEnabled(m_form);
  // These are hidden when they do not apply; the read limit and the day count below are only
  // greyed, so they keep their place.
  ShowIf(m_apop, on.apop);
  ShowIf(m_smtpSpecific, on.smtpSpecific);
  ShowIf(m_smtpAuthSecure, on.smtpAuthSecure);
  // The element type is spelled out because the braces mix QLabel, QLineEdit and QPushButton
  // pointers, from which no common type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{m_smtpAccountLabel, m_smtpAccount, m_smtpPasswordState,
                                                    m_smtpPasswordButton}) {
    ShowIf(w, on.smtpAccount);
  }
  m_readLimit->setEnabled(on.readLimit);
  m_readLimitLabel->setEnabled(on.readLimit);
  m_readThreshold->setEnabled(on.readThreshold);
  m_duration->setEnabled(on.duration);
  // If the widget that had the focus is now disabled, the keyboard moves on to the next one that
  // accepts it.
  if (hadFocus && !focused->isEnabled()) focusNextChild();
}

void CAccountBasicDialog::OnAliases() {
  ReadControls();
  // The address now in the box is offered to the list before the dialog opens. The dialog changes
  // m_form.aliases only on its OK, so its result needs no look; cancelling does not undo this
  // step.
  AddAddressToAliases(m_form.aliases, m_form.address);
  CAccountAliasDialog dialog(m_form.aliases, this);
  (void)dialog.exec();
}

void CAccountBasicDialog::OnHandles() {
  ReadControls();
  AddStringIfAbsent(m_form.handles, m_form.handle);
  CAccountHandlesDialog dialog(m_form.handles, m_form.changeDefaultHandle, u"ハンドル", this);
  (void)dialog.exec();
}

void CAccountBasicDialog::OnSetPassword(bool smtp) {
  ReadControls();
  // A reference into m_form, so the assignment below stores the new password in the form; the
  // account gets it only through OnOK.
  std::u16string& password = smtp ? m_form.smtpPassword : m_form.password;
  CChangePasswordDialog dialog(this);
  dialog.oldPassword = password;
  dialog.current = password;
  dialog.note = m_form.address;
  if (dialog.exec() != QDialog::Accepted) return;
  password = dialog.NewPassword();
  // Refreshes the password state label; the ReadControls inside does not touch the password just
  // stored.
  UpdateControls();
}

bool CAccountBasicDialog::OnKillActive() {
  ReadControls();
  // The page's own account is passed only if it is in the array; a new one goes in as null.
  // m_advice is set by now, as the constructor supplies an asker when the caller gave none.
  const AccountPageCheck check = CheckBasicPage(m_form, m_accounts, m_inArray ? &m_account : nullptr, *m_advice,
                                                CurrentPrompt());
  // The advice may have changed the values: the page shows them.
  FillControls();
  // Brings m_form level with the page again after the toggles in FillControls. It also comes
  // before setFocus, since a disabled control takes no focus.
  UpdateControls();
  if (!check.leave) {
    if (QWidget* control = Control(check.focus)) control->setFocus();
  }
  return check.leave;
}

void CAccountBasicDialog::OnOK() {
  // Reads once more, so that edits made after the last check are written too.
  ReadControls();
  WriteBasicForm(m_form, m_account);
}

}  // namespace taruvo
