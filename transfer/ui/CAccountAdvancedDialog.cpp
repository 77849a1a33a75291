// The advanced page of the account sheet.
#include "transfer/ui/CAccountAdvancedDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/accounts/AccountPageChecks.h"
#include "transfer/ui/CAccountBasicDialog.h"
#include "transfer/ui/CAccountHandlesDialog.h"

namespace taruvo {
namespace {

// Builds a page of an account sheet whose values sit in a form copied from the account; the
// account itself is written only in OnOK. The constructor fills the boxes from the form.
// ReadControls carries the text back, and each handler calls it first so that it works on what is
// on screen. OnKillActive checks the form and moves the focus to the box the check names. OnOK
// makes no check of its own, so the page should pass OnKillActive before it.
QLineEdit* AdvancedBox(AccountControl control, const std::u16string& text) {
  auto* box = new QLineEdit(ToQString(text));
  // The name must come from ControlName, since OnKillActive finds the box to focus by it.
  box->setObjectName(CAccountBasicDialog::ControlName(control));
  return box;
}

}  // namespace

CAccountAdvancedDialog::CAccountAdvancedDialog(CAccountData& account, QWidget* parent)
    : QWidget(parent), m_account(account), m_form(AdvancedFormFromAccount(account)) {
  setObjectName(QString::number(kDialogId));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  m_replyAddress = new QLineEdit(ToQString(m_form.replyAddress));
  m_replyAddress->setObjectName(QStringLiteral("replyAddress"));
  auto* replyLabel = new QLabel(QStringLiteral("Reply-To(&R)"));
  replyLabel->setBuddy(m_replyAddress);
  grid->addWidget(replyLabel, 0, 0);
  grid->addWidget(m_replyAddress, 0, 1);
  auto* replies = new QPushButton(QStringLiteral("複数(&M)..."));
  replies->setObjectName(QStringLiteral("replyAddresses"));
  // A push button in a QDialog is auto-default otherwise, and Return in a box could press it.
  replies->setAutoDefault(false);
  grid->addWidget(replies, 0, 2);
  m_sortDest = new QLineEdit(ToQString(m_form.defSortDest));
  m_sortDest->setObjectName(QStringLiteral("defSortDest"));
  auto* sortLabel = new QLabel(QStringLiteral("デフォルトの振り分け先(&M)"));
  sortLabel->setBuddy(m_sortDest);
  grid->addWidget(sortLabel, 1, 0);
  grid->addWidget(m_sortDest, 1, 1, 1, 2);
  auto* sortNote = new QLabel(
      QStringLiteral("振り分け条件に合致しないメールを入れるメールウィンドウの名前を指定してください。"));
  sortNote->setWordWrap(true);
  grid->addWidget(sortNote, 2, 1, 1, 2);
  // The time-out and the recipient limit stay text in the form, so CheckAdvancedPage gets them as
  // they were typed.
  m_timeOut = AdvancedBox(AccountControl::TimeOut, m_form.timeOut);
  auto* timeLabel = new QLabel(QStringLiteral("タイムアウト(&T)"));
  timeLabel->setBuddy(m_timeOut);
  grid->addWidget(timeLabel, 3, 0);
  grid->addWidget(m_timeOut, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("秒")), 3, 2);
  m_maxRcpt = AdvancedBox(AccountControl::MaxRcpt, m_form.maxRcpt);
  auto* rcptLabel = new QLabel(QStringLiteral("最大同報送信先数(&S)"));
  rcptLabel->setBuddy(m_maxRcpt);
  grid->addWidget(rcptLabel, 4, 0);
  grid->addWidget(m_maxRcpt, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("(0=無制限)")), 4, 2);
  layout->addLayout(grid);
  layout->addStretch();
  connect(replies, &QPushButton::clicked, this, [this] { OnReplyAddresses(); });
}

// Covers the four boxes only; replyAddresses and changeDefaultReplyAddress have no control here
// and keep their values in the form.
void CAccountAdvancedDialog::ReadControls() {
  m_form.replyAddress = FromQString(m_replyAddress->text());
  m_form.defSortDest = FromQString(m_sortDest->text());
  m_form.timeOut = FromQString(m_timeOut->text());
  m_form.maxRcpt = FromQString(m_maxRcpt->text());
}

void CAccountAdvancedDialog::OnReplyAddresses() {
  ReadControls();
  // The address in the box joins the list first, so that the dialog opens with it listed;
  // m_account stays as it is until OnOK.
  AddStringIfAbsent(m_form.replyAddresses, m_form.replyAddress);
  CAccountHandlesDialog dialog(m_form.replyAddresses, m_form.changeDefaultReplyAddress, u"Reply-Toアドレス", this);
  (void)dialog.exec();
}

bool CAccountAdvancedDialog::OnKillActive() {
  ReadControls();
  const AccountPageCheck check = CheckAdvancedPage(m_form, CurrentPrompt());
  if (!check.leave) {
    if (auto* box = findChild<QWidget*>(CAccountBasicDialog::ControlName(check.focus))) box->setFocus();
  }
  return check.leave;
}

void CAccountAdvancedDialog::OnOK() {
  ReadControls();
  WriteAdvancedForm(m_form, m_account);
}

}  // namespace taruvo
