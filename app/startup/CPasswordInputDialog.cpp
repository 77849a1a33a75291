// The start-up password prompt.
#include "app/startup/CPasswordInputDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

// Builds a masked password field with its buttons and a note below, and leaves checking the
// password to the caller.
CPasswordInputDialog::CPasswordInputDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("パスワードの確認"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("タルボの起動パスワードを入力してください。")));
  m_password = new QLineEdit;
  m_password->setObjectName(QString::number(kPasswordId));
  // Masks only the display; text() still returns the characters typed.
  m_password->setEchoMode(QLineEdit::Password);
  layout->addWidget(m_password);
  layout->addWidget(new DialogButtonRow(this, kHelpId, &CPasswordInputDialog::helpRequested));
  auto* note = new QLabel(QStringLiteral("注意:このダイアログボックスを開いたままパソコンの前から離れるのは避けてください。"));
  note->setWordWrap(true);
  layout->addWidget(note);
}

// Reads the field as it stands, even after a cancel, so the caller must look at the dialog's
// result first.
std::u16string CPasswordInputDialog::Password() const { return FromQString(m_password->text()); }

}  // namespace taruvo
