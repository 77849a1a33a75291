// The dial-up page.
#include "options/autopilot/CAPCRasDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "appcore/dialup/DialUpCredentials.h"
#include "appcore/dialup/DialUpEntries.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/QtText.h"
#include "options/sheet/PageControls.h"
#include "platform/services/SecretStore.h"
#include "transfer/ui/CChangePasswordDialog.h"

namespace taruvo {

namespace {

// Lets the user pick a dial-up connection and edit its user name and password, either one pair for
// all connections or a pair for each. OnInitDialog loads the credentials into two copies, builds
// the controls and fills the list. The handlers keep credential edits in the members and in
// m_copy, and UpdateControls shows the members again. OnKillActive reads the three numbers, which
// OnOK then stores together with the check boxes and the credentials.
QLineEdit* NumberBox(const QString& name, int32_t value) { return MakeNamed<QLineEdit>(name, QString::number(value)); }

}  // namespace

CAPCRasDialog::CAPCRasDialog(AppSettings& settings, DialUpEntries& entries, SecretStore& secrets,
                             std::function<void()> refreshAccessDialog)
    : m_settings(settings),
      m_entries(entries),
      m_secrets(secrets),
      m_refreshAccessDialog(std::move(refreshAccessDialog)) {
  setObjectName(QStringLiteral("autoPilotDialUp"));
  setWindowTitle(QStringLiteral("ダイヤルアップ接続"));
}

void CAPCRasDialog::OnInitDialog() {
  const DialUpCredentials credentials = LoadDialUpCredentials(m_settings, m_secrets);
  // m_before stays as loaded, so that OnOK can hand over the old state next to the edited m_copy.
  m_before = credentials.entries;
  m_copy = credentials.entries;
  m_password = credentials.sharedPassword;
  m_keyringMissing = credentials.keyringMissing;
  m_connectionName = m_settings.ConnectionName;
  m_userName = m_settings.RASUserName;
  m_oneInfo = m_settings.OneRASInfo;

  auto* layout = new QVBoxLayout(this);
  AddCheck(*layout, QStringLiteral("AutoDialUp"),
           QStringLiteral("オートパイロットと連動してダイヤルアップネットワークの接続・切断をする(&D)"),
           m_settings.AutoDialUp);
  // Everything but the AutoDialUp box goes into this container, so UpdateControls can hide and
  // disable it in one step while the box itself stays reachable.
  auto* rest = MakeNamed<QWidget>(QStringLiteral("dialUpControls"));
  auto* inner = new QVBoxLayout(rest);
  inner->setContentsMargins(0, 0, 0, 0);
  auto* note = new QLabel(QStringLiteral(
      "ユーザ名とパスワード（ダイヤルアップ接続用のもの）を必ず設定してください。正しく設定しないとつながりません。"));
  note->setWordWrap(true);
  inner->addWidget(note);
  auto* grid = new QGridLayout;
  auto* connection = MakeNamed<QComboBox>(QStringLiteral("ConnectionName"));
  auto* connectionLabel = new QLabel(QStringLiteral("接続名(&C)"));
  // The buddy link makes the label's mnemonic, Alt+C here, move the focus to the control.
  connectionLabel->setBuddy(connection);
  grid->addWidget(connectionLabel, 0, 0);
  grid->addWidget(connection, 0, 1);
  auto* properties = MakeNamed<QPushButton>(QStringLiteral("properties"), QStringLiteral("プロパティ(&Q)"));
  grid->addWidget(properties, 0, 2);
  auto* user = MakeNamed<QLineEdit>(QStringLiteral("RASUserName"));
  auto* userLabel = new QLabel(QStringLiteral("ユーザ名(&U)"));
  userLabel->setBuddy(user);
  grid->addWidget(userLabel, 1, 0);
  grid->addWidget(user, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("パスワード")), 2, 0);
  grid->addWidget(MakeNamed<QLabel>(QStringLiteral("passwordState")), 2, 1);
  auto* setPassword = MakeNamed<QPushButton>(QStringLiteral("setPassword"), QStringLiteral("設定(&P)"));
  grid->addWidget(setPassword, 2, 2);
  grid->setColumnStretch(1, 1);
  inner->addLayout(grid);
  auto* keyringNote = MakeNamed<QLabel>(QStringLiteral("keyringNote"), QString::fromUtf16(kRunOnlyPasswordNote));
  keyringNote->setWordWrap(true);
  inner->addWidget(keyringNote);
  AddCheck(*inner, QStringLiteral("OneRASInfo"), QStringLiteral("すべての接続名で同じユーザ名・パスワードを使用(&O)"),
           m_oneInfo);
  auto* retry = new QHBoxLayout;
  auto* retryLabel = new QLabel(QStringLiteral("接続エラー時(&E)"));
  auto* retryWait = NumberBox(QStringLiteral("RASRetryWait"), m_settings.RASRetryWait);
  retryLabel->setBuddy(retryWait);
  auto* retryCountLabel = new QLabel(QStringLiteral("秒待って(&R)"));
  auto* retryCount = NumberBox(QStringLiteral("RASRetryCount"), m_settings.RASRetryCount);
  retryCountLabel->setBuddy(retryCount);
  for (QWidget* widget : {static_cast<QWidget*>(retryLabel), static_cast<QWidget*>(retryWait),
                          static_cast<QWidget*>(retryCountLabel), static_cast<QWidget*>(retryCount)}) {
    retry->addWidget(widget);
  }
  retry->addWidget(new QLabel(QStringLiteral("回までリトライ")));
  retry->addStretch();
  inner->addLayout(retry);
  auto* after = new QHBoxLayout;
  auto* afterLabel = new QLabel(QStringLiteral("接続後(&W)"));
  auto* waitAfter = NumberBox(QStringLiteral("WaitAfterRAS"), m_settings.WaitAfterRAS);
  afterLabel->setBuddy(waitAfter);
  after->addWidget(afterLabel);
  after->addWidget(waitAfter);
  after->addWidget(new QLabel(QStringLiteral("秒待ってからサーバーアクセスを行う")));
  after->addStretch();
  inner->addLayout(after);
  AddCheck(*inner, QStringLiteral("NoRASOnLAN"), QStringLiteral("LAN接続されているときはダイヤルアップしない(&L)"),
           m_settings.NoRASOnLAN);
  AddCheck(*inner, QStringLiteral("HoldRASAfterSend"),
           QStringLiteral("メール送信を行った場合は、終了後に切断しない(&M)"), m_settings.HoldRASAfterSend);
  AddCheck(*inner, QStringLiteral("HoldRAS"), QStringLiteral("はじめから接続されていた場合は、終了後に切断しない(&K)"),
           m_settings.HoldRAS);
  layout->addWidget(rest);
  layout->addStretch();

  connect(Find<QCheckBox>(QStringLiteral("AutoDialUp")), &QCheckBox::clicked, this, [this] { UpdateControls(); });
  // This signal also comes when code changes the list, not only when the user does, hence the
  // m_filling check in ConnectionChosen.
  connect(connection, &QComboBox::currentIndexChanged, this, [this](int index) { ConnectionChosen(index); });
  connect(properties, &QPushButton::clicked, this, [this, connection] {
    // The last item stands for a new connection and has no properties, and -1 means that nothing
    // is chosen. With two connections the count is 3, so only indexes 0 and 1 get through.
    if (connection->currentIndex() < 0 || connection->currentIndex() >= connection->count() - 1) return;
    m_entries.Edit(FromQString(connection->currentText()));
    // The system's entries may differ after the edit, so the list is read again.
    FillConnections();
  });
  connect(user, &QLineEdit::textChanged, this, [this] { UserTyped(); });
  connect(setPassword, &QPushButton::clicked, this, [this] { SetPassword(); });
  connect(Find<QCheckBox>(QStringLiteral("OneRASInfo")), &QCheckBox::clicked, this, [this] { OneInfoClicked(); });
  // Has to come after all controls are built, because it looks up the list and, through
  // UpdateControls, the user box and the labels by name.
  FillConnections();
  UpdateControls();
}

// Gives the record of m_connectionName, looked up on first use and then kept in m_current. The
// result is dereferenced as it is, so Find with true has to yield a record for any name.
CDUNPWDData& CAPCRasDialog::CurrentRecord() {
  if (m_current == nullptr) m_current = m_copy.Find(m_connectionName, true);
  return *m_current;
}

// Rebuilds the list from the system's entries, selects m_connectionName in it and makes that
// name's record the current one.
void CAPCRasDialog::FillConnections() {
  auto* list = Find<QComboBox>(QStringLiteral("ConnectionName"));
  // Filling changes the current index. The first addItem selects index 0 while the count is still
  // 1, so without this flag ConnectionChosen would take it for the new-connection item and open
  // the system's dialog.
  m_filling = true;
  list->clear();
  int selected = -1;
  for (const std::u16string& name : m_entries.Enumerate()) {
    // The count before addItem is the index the item will get. A name that is not among the
    // entries leaves selected at -1: the box then shows no choice, but m_connectionName is kept.
    if (selected < 0 && name == m_connectionName) selected = list->count();
    list->addItem(ToQString(name));
  }
  // Must stay last, since ConnectionChosen and the properties button recognise it by its position,
  // not by its text.
  list->addItem(QString::fromUtf16(kNewConnectionItem));
  list->setCurrentIndex(selected);
  m_filling = false;
  m_current = m_copy.Find(m_connectionName, true);
  // Zero means a pair for each connection, so the record's values replace those shown. With a
  // shared pair they stay, whichever connection is selected.
  if (m_oneInfo == 0) {
    m_userName = m_current->userName;
    m_password = m_current->password;
  }
  UpdateControls();
}

// Brings the controls in line with the members. Of the password it shows only whether one is set.
void CAPCRasDialog::UpdateControls() {
  const bool on = CheckValue(*this, QStringLiteral("AutoDialUp")) != 0;
  auto* rest = Find<QWidget>(QStringLiteral("dialUpControls"));
  rest->setVisible(on);
  rest->setEnabled(on);
  Find<QWidget>(QStringLiteral("keyringNote"))->setVisible(m_keyringMissing);
  // setText emits textChanged, and without the guard UserTyped would handle the displayed name as
  // typed text and write it into the current record.
  m_guard = true;
  auto* user = Find<QLineEdit>(QStringLiteral("RASUserName"));
  // Equal text is left alone, because setText would move the cursor to the end and clear the undo
  // history.
  if (user->text() != ToQString(m_userName)) user->setText(ToQString(m_userName));
  Find<QLabel>(QStringLiteral("passwordState"))
      ->setText(m_password.empty() ? QStringLiteral("未設定") : QStringLiteral("設定済"));
  m_guard = false;
  MoveFocusFromDisabled();
}

// Handles both kinds of item. With three connections the count is 4: indexes 0 to 2 select a
// connection, and 3 opens the system's dialog for a new one.
void CAPCRasDialog::ConnectionChosen(int index) {
  if (m_filling || index < 0) return;
  auto* list = Find<QComboBox>(QStringLiteral("ConnectionName"));
  if (index < list->count() - 1) {
    m_connectionName = FromQString(list->itemText(index));
    m_current = m_copy.Find(m_connectionName, true);
    if (m_oneInfo == 0) {
      m_userName = m_current->userName;
      m_password = m_current->password;
    }
    UpdateControls();
    return;
  }
  // "新しい接続": the system's dialog for a new entry, whose name becomes the
  // connection; cancelled, the name stays.
  std::vector<std::u16string> known;
  for (int i = 0; i < list->count() - 1; ++i) known.push_back(FromQString(list->itemText(i)));
  m_entries.Edit(u"");
  // The new entry is found by comparing the names before and after the dialog: A and B before,
  // then A, B and C, gives C. If several are new, the first one listed is taken.
  for (const std::u16string& name : m_entries.Enumerate()) {
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      m_connectionName = name;
      break;
    }
  }
  // Needed after a cancelled dialog too, to move the selection from the new-connection item back
  // to m_connectionName.
  FillConnections();
}

void CAPCRasDialog::UserTyped() {
  if (m_guard) return;
  m_userName = FromQString(Find<QLineEdit>(QStringLiteral("RASUserName"))->text());
  // The name goes into the current record even while the pair is shared; OnOK then discards the
  // records.
  CurrentRecord().userName = m_userName;
}

// Stores an accepted password both as the displayed one and in the current record. A cancelled
// dialog changes neither.
void CAPCRasDialog::SetPassword() {
  CChangePasswordDialog dialog(this);
  dialog.note = u"ダイヤルアップユーザ名   " + FromQString(Find<QLineEdit>(QStringLiteral("RASUserName"))->text());
  if (dialog.exec() != QDialog::Accepted) return;
  // The wipe comes before the assignment, which by itself could leave characters of the old
  // password in memory.
  WipeSecret(m_password);
  m_password = dialog.NewPassword();
  CDUNPWDData& record = CurrentRecord();
  WipeSecret(record.password);
  record.password = m_password;
  // The flag belonged to the password just replaced, so it is cleared with it.
  record.passwordFromLine = false;
  UpdateControls();
}

// Going from shared to separate copies the shared pair into the current connection's record alone;
// the other records keep what they had. Going the other way, the pair on display simply becomes
// the shared one.
void CAPCRasDialog::OneInfoClicked() {
  const int32_t was = m_oneInfo;
  m_oneInfo = CheckValue(*this, QStringLiteral("OneRASInfo"));
  if (was != 0 && m_oneInfo == 0) {
    // What was typed for every entry becomes this entry's own.
    m_current = m_copy.Find(m_connectionName, true);
    m_current->userName = m_userName;
    m_current->password = m_password;
    m_current->passwordFromLine = false;
  }
  UpdateControls();
}

// The checks run from left to right and stop at the first refusal, so the fields after it are not
// read. The three members start at 0 and are filled nowhere else, so OnOK relies on this having
// succeeded before.
bool CAPCRasDialog::OnKillActive() {
  return ReadRangedNumber(QStringLiteral("RASRetryWait"), 0, 99999999, m_retryWait) &&
         ReadRangedNumber(QStringLiteral("RASRetryCount"), 0, 99999999, m_retryCount) &&
         ReadRangedNumber(QStringLiteral("WaitAfterRAS"), 0, 99999999, m_waitAfter);
}

void CAPCRasDialog::OnOK() {
  m_settings.AutoDialUp = CheckValue(*this, QStringLiteral("AutoDialUp"));
  m_settings.ConnectionName = m_connectionName;
  m_settings.RASUserName = m_userName;
  m_settings.OneRASInfo = m_oneInfo;
  // A shared pair makes the separate records needless, so all are dropped; otherwise only the
  // empty ones go.
  if (m_oneInfo != 0) {
    m_copy.RemoveAll();
  } else {
    m_copy.RemoveEmpty();
  }
  // The removal may have moved or destroyed the record m_current points to, so the pointer is
  // dropped and CurrentRecord looks it up again when needed.
  m_current = nullptr;
  (void)StoreDialUpCredentials(m_settings, m_secrets, m_before, m_copy, m_password);
  m_settings.RASRetryCount = m_retryCount;
  m_settings.RASRetryWait = m_retryWait;
  m_settings.WaitAfterRAS = m_waitAfter;
  m_settings.NoRASOnLAN = CheckValue(*this, QStringLiteral("NoRASOnLAN"));
  m_settings.HoldRAS = CheckValue(*this, QStringLiteral("HoldRAS"));
  m_settings.HoldRASAfterSend = CheckValue(*this, QStringLiteral("HoldRASAfterSend"));
  // Comes last so that the callback finds the settings complete. The test allows for an empty
  // function, which would throw if called.
  if (m_refreshAccessDialog) m_refreshAccessDialog();
}

}  // namespace taruvo
