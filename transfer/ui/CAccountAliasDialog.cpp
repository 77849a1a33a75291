// The alias dialog of an account.
#include "transfer/ui/CAccountAliasDialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "transfer/accounts/AccountTextLists.h"
#include "transfer/ui/AccountListBox.h"

namespace taruvo {

// Edits the caller's list of strings as text, one per line, through a reference, so the list must
// outlive the dialog. The constructor fills the box from the list, and accept() parses the text
// back into it.
CAccountAliasDialog::CAccountAliasDialog(std::vector<std::u16string>& list, QWidget* parent)
    : QDialog(parent), m_list(list) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("歴代メールアドレス"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral(
      "このアカウントで現在使っている・過去に使っていたメールアドレスを1行にひとつずつ列挙してください。"));
  note->setWordWrap(true);
  layout->addWidget(note);
  m_box = AddAccountListBox(layout, QStringLiteral("メールアドレス一覧(&L)"), kListName, m_list);
  layout->addWidget(new DialogButtonRow(this));
}

void CAccountAliasDialog::accept() {
  // Assigned only on accept; a cancelled dialog leaves the list as it was.
  m_list = AliasesFromText(FromQString(m_box->toPlainText()));
  QDialog::accept();
}

}  // namespace taruvo
