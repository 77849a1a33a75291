// The general option sheet's misc page.
#include "options/other/COptionOtherOtherDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "appcore/settings/StartPassword.h"
#include "options/sheet/PageControls.h"
#include "platform/services/SecretStore.h"
#include "platform/services/UserPrompt.h"
#include "transfer/ui/CChangePasswordDialog.h"

namespace taruvo {

namespace {

// The password dialog needs a current password that is set but never shown
// or compared with what is typed: the old row stays hidden because the two
// texts given to it are equal.
constexpr char16_t kSetPasswordStandIn[] = u"\u2063set\u2063";

}  // namespace

// Only the hooks arrive here. The stored values, such as startPasswordEnabled and onlineThreads,
// must be set before OnInitDialog, which fills the controls from them; OnKillActive writes them
// back.
COptionOtherOtherDialog::COptionOtherOtherDialog(Hooks hooks) : m_hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("otherOptions"));
  setWindowTitle(QStringLiteral("その他"));
}

void COptionOtherOtherDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  auto* password = new QGroupBox(QStringLiteral("起動時パスワード"));
  auto* passwordLayout = new QVBoxLayout(password);
  AddCheck(*passwordLayout, QStringLiteral("StartPassword"), QStringLiteral("起動時パスワード入力(&P)"),
           startPasswordEnabled);
  auto* passwordRow = new QHBoxLayout;
  // Created without text, as is the mailer's state label further down; the two update calls at the
  // end of this method fill them in.
  passwordRow->addWidget(MakeNamed<QLabel>(QStringLiteral("passwordState")), 1);
  auto* setPassword = MakeNamed<QPushButton>(QStringLiteral("setPassword"), QStringLiteral("パスワード設定(&S)..."));
  passwordRow->addWidget(setPassword);
  passwordLayout->addLayout(passwordRow);
  layout->addWidget(password);

  auto* mailer = new QGroupBox(QStringLiteral("既定のメーラー"));
  auto* mailerLayout = new QVBoxLayout(mailer);
  auto* mailerRow = new QHBoxLayout;
  mailerRow->addWidget(MakeNamed<QLabel>(QStringLiteral("mailerState")), 1);
  auto* setMailer = MakeNamed<QPushButton>(QStringLiteral("setDefaultMailer"), QStringLiteral("既定のメーラーに設定(&D)..."));
  mailerRow->addWidget(setMailer);
  mailerLayout->addLayout(mailerRow);
  AddCombo(*mailerLayout, QStringLiteral("SetDefaultMailerOnStartup"),
           QStringLiteral("タルボが既定のメーラーでなかった場合、タルボ起動時に(&B)"),
           {QStringLiteral("タルボを既定のメーラーに設定する（確認なし）"),
            QStringLiteral("「タルボを既定のメーラーに設定しますか？」のメッセージを表示する"),
            QStringLiteral("設定を変更しない")},
           setDefaultMailer);
  layout->addWidget(mailer);

  QButtonGroup* action =
      AddRadios(*layout, QStringLiteral("ShellExecuteActionOpen"), QStringLiteral("添付ファイルなどを開くときのアクション(&C)"),
                {QStringLiteral("関連付けで「標準」にしたアクション"), QStringLiteral("OPEN")}, shellExecuteAction);
  // The desktop opens a file one way only, with its type's application:
  // the choice is shown as stored, and cannot be changed.
  static_cast<QWidget*>(action->parent())->setEnabled(false);
  auto* threads = new QGroupBox(QStringLiteral("マルチスレッド処理のスレッド数"));
  auto* threadsLayout = new QHBoxLayout(threads);
  AddNumberEdit(*threadsLayout, QStringLiteral("OnlineThreads"), QStringLiteral("アクセス中(&N)"), onlineThreads);
  AddNumberEdit(*threadsLayout, QStringLiteral("SearchThreads"), QStringLiteral("オフライン(&F)"), searchThreads);
  layout->addWidget(threads);
  layout->addStretch();

  connect(setPassword, &QPushButton::clicked, this, [this] { ChangePassword(); });
  // The hook is optional. The label is refreshed in either case, because the dialog may have
  // changed the default mailer.
  connect(setMailer, &QPushButton::clicked, this, [this] {
    if (m_hooks.runDefaultMailerDialog) m_hooks.runDefaultMailerDialog(this);
    UpdateMailerLabel();
  });
  UpdatePasswordLabel();
  UpdateMailerLabel();
}

// An empty hash is what counts as no password, both here and in the check in OnKillActive.
void COptionOtherOtherDialog::UpdatePasswordLabel() {
  Find<QLabel>(QStringLiteral("passwordState"))
      ->setText(startPasswordHash.empty() ? QStringLiteral("パスワードは未設定です。")
                                          : QStringLiteral("パスワードは設定済です。"));
}

void COptionOtherOtherDialog::UpdateMailerLabel() {
  // Without the hook the answer is no, and the label says that the program is not the default
  // mailer.
  const bool isDefault = m_hooks.isDefaultMailer && m_hooks.isDefaultMailer();
  Find<QLabel>(QStringLiteral("mailerState"))
      ->setText(QStringLiteral("タルボは既定のメーラー") + (isDefault ? QStringLiteral("です。") : QStringLiteral("ではありません。")));
}

// Runs the password dialog and keeps only a hash of the new password. The hash is replaced as soon
// as the dialog is accepted, not when the page is left, and the label follows at once.
void COptionOtherOtherDialog::ChangePassword() {
  CChangePasswordDialog dialog(this);
  dialog.note = u"起動パスワード";
  // Both fields get the same text only if a hash exists; otherwise they keep the dialog's own
  // defaults. The real password cannot be offered here, as only its hash is stored.
  if (!startPasswordHash.empty()) dialog.oldPassword = dialog.current = kSetPasswordStandIn;
  // Cancelling leaves the old hash and the label as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  std::u16string typed = dialog.NewPassword();
  startPasswordHash = HashStartPassword(typed);
  // The plain text is not needed once it is hashed, so this copy is wiped before the string goes
  // out of scope.
  WipeSecret(typed);
  UpdatePasswordLabel();
}

// Checks everything on local values first and stores them only once all checks have passed, so a
// refused page leaves the enabled flag, the thread counts and the two choices unchanged.
bool COptionOtherOtherDialog::OnKillActive() {
  int32_t onlineValue = 0, searchValue = 0;
  // The second number is not read if the first fails, so the user deals with one field at a time.
  if (!ReadInteger(QStringLiteral("OnlineThreads"), onlineValue) ||
      !ReadInteger(QStringLiteral("SearchThreads"), searchValue)) {
    return false;
  }
  const int32_t enabled = CheckValue(*this, QStringLiteral("StartPassword"));
  // Asks only when the box is ticked and no password has been set; answering No keeps the page
  // open so that one can be set or the box unticked.
  if (enabled != 0 && startPasswordHash.empty() && !CurrentPrompt().YesNo(kStartPasswordMissingQuestion, false)) {
    return false;
  }
  // Both counts must lie between 1 and 8, ends included.
  if (onlineValue < 1 || onlineValue > 8 || searchValue < 1 || searchValue > 8) {
    // Names the field to correct, the first one if both are wrong: 0 and 9 point to OnlineThreads,
    // 4 and 9 to SearchThreads.
    Refuse(kThreadCountMessage, onlineValue < 1 || onlineValue > 8 ? QStringLiteral("OnlineThreads")
                                                                    : QStringLiteral("SearchThreads"));
    return false;
  }
  startPasswordEnabled = enabled;
  onlineThreads = onlineValue;
  searchThreads = searchValue;
  const int32_t action = RadioValue(*this, QStringLiteral("ShellExecuteActionOpen"));
  // A negative index means that no button is chosen; the stored action then stays. The group is
  // disabled, so otherwise this gives back the choice it was shown with.
  if (action >= 0) shellExecuteAction = action;
  const int32_t mailer = ComboValue(*this, QStringLiteral("SetDefaultMailerOnStartup"));
  // The same rule for the list: without a chosen entry the stored setting is kept.
  if (mailer >= 0) setDefaultMailer = mailer;
  return true;
}

}  // namespace taruvo
