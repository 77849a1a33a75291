// The password dialog.
#include "transfer/ui/CChangePasswordDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/SentenceLabel.h"
#include "platform/services/UserPrompt.h"
#include "transfer/accounts/PasswordChange.h"

namespace taruvo {
namespace {

// Collects a password change and closes with OK only when CheckPasswordChange accepts it. The
// caller fills oldPassword, current and note, then calls exec(), which turns them into what the
// dialog shows; after an accepted change NewPassword() reads the result from its box. The boxes
// are made here without a parent and get one when their layout is installed in the dialog.
QLineEdit* PasswordBox(const char* name) {
  auto* box = new QLineEdit;
  box->setObjectName(QString::fromLatin1(name));
  box->setEchoMode(QLineEdit::Password);
  return box;
}

}  // namespace

CChangePasswordDialog::CChangePasswordDialog(QWidget* parent)
    : QDialog(parent),
      m_oldLabel(new QLabel(QStringLiteral("元のパスワード(&O)"))),
      m_old(PasswordBox(kOldName)),
      m_new(PasswordBox(kNewName)),
      m_repeat(PasswordBox(kRepeatName)),
      m_note(new QLabel) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("パスワード設定変更"));
  auto* layout = new QVBoxLayout(this);
  m_note->setObjectName(QString::fromLatin1(kNoteName));
  layout->addWidget(m_note);
  layout->addWidget(NewSentenceLabel(QStringLiteral("下の欄に新しいパスワードを２回（各欄に１回ずつ）入力してください")));
  auto* grid = new QGridLayout;
  m_oldLabel->setBuddy(m_old);
  grid->addWidget(m_oldLabel, 0, 0);
  grid->addWidget(m_old, 0, 1);
  auto* newLabel = new QLabel(QStringLiteral("新しいパスワード(&N)"));
  newLabel->setBuddy(m_new);
  grid->addWidget(newLabel, 1, 0);
  grid->addWidget(m_new, 1, 1);
  auto* repeatLabel = new QLabel(QStringLiteral("新しいパスワード再入力(&R)"));
  repeatLabel->setBuddy(m_repeat);
  grid->addWidget(repeatLabel, 2, 0);
  grid->addWidget(m_repeat, 2, 1);
  layout->addLayout(grid);
  for (const char* text : {"タルボの設定の変更です。サーバー側に設定してあるパスワードを変更するものではありません。",
                           "注意:このダイアログボックスを開いたままパソコンの前から離れるのは避けてください。"}) {
    layout->addWidget(NewSentenceLabel(QString::fromUtf8(text)));
  }
  layout->addWidget(new DialogButtonRow(this));
}

// Prepares the rows at each run, since the three public fields are set after construction.
int CChangePasswordDialog::exec() {
  m_note->setText(ToQString(note));
  // With an oldPassword of "a" and a current of "b" the row appears and takes the focus; with "b"
  // in both it is hidden and typing starts in the new password.
  const bool askOld = oldPassword != current;
  m_oldLabel->setVisible(askOld);
  m_old->setVisible(askOld);
  // Hidden, the row still holds the given old password, which matches.
  m_old->setText(ToQString(oldPassword));
  (askOld ? m_old : m_new)->setFocus();
  return QDialog::exec();
}

std::u16string CChangePasswordDialog::NewPassword() const { return FromQString(m_new->text()); }

// Overrides OK: QDialog::accept() is reached on Accepted alone, and every other result returns
// with the dialog still open. The check is given the prompt so that it can put its questions to
// the user.
void CChangePasswordDialog::accept() {
  const PasswordChangeForm form{FromQString(m_old->text()), FromQString(m_new->text()), FromQString(m_repeat->text()),
                                current};
  switch (CheckPasswordChange(form, CurrentPrompt())) {
    case PasswordChangeResult::Accepted: QDialog::accept(); return;
    case PasswordChangeResult::OldMismatch: m_old->setFocus(); return;
    // Both boxes are emptied, because masked text does not show which of the two was mistyped.
    case PasswordChangeResult::NewMismatch:
      m_new->clear();
      m_repeat->clear();
      m_new->setFocus();
      return;
    // The typed text stays, so the user can go on from where the removal was declined.
    case PasswordChangeResult::RemoveDeclined: return;
  }
}

}  // namespace taruvo
