// The start-up password prompt.
#include "app/CPasswordInputDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/QtText.h"

namespace taruvo {

// Controls are named by their numeric ids as text, with 1 for OK and 2 for cancel, so they can be
// looked up by id.
CPasswordInputDialog::CPasswordInputDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("パスワードの確認"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("タルボの起動パスワードを入力してください。")));
  m_password = new QLineEdit;
  m_password->setObjectName(QString::number(kPasswordId));
  m_password->setEchoMode(QLineEdit::Password);
  layout->addWidget(m_password);
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  // Enter in the password field presses this button.
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
  QPushButton* help = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
  help->setObjectName(QString::number(kHelpId));
  // The help role triggers neither accepted nor rejected, so the prompt stays open while
  // helpRequested is raised.
  connect(help, &QPushButton::clicked, this, &CPasswordInputDialog::helpRequested);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  auto* note = new QLabel(QStringLiteral("注意:このダイアログボックスを開いたままパソコンの前から離れるのは避けてください。"));
  note->setWordWrap(true);
  layout->addWidget(note);
}

// The dialog compares nothing itself: OK closes it whatever was typed, and an empty field gives an
// empty string. The text can still be read after closing, as long as the dialog object lives.
std::u16string CPasswordInputDialog::Password() const { return FromQString(m_password->text()); }

}  // namespace taruvo
