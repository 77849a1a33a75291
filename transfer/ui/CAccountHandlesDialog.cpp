// The handles (or reply addresses) dialog of an account.
#include "transfer/ui/CAccountHandlesDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "transfer/accounts/AccountTextLists.h"
#include "transfer/ui/AccountListBox.h"

namespace taruvo {

// Edits a list of strings, one per line, together with a yes/no flag, both belonging to the caller
// and held here by reference. The constructor fills the box and the check mark from them, and
// accept() writes both back, so closing in another way leaves them as they were. Both variables
// must outlive the dialog.
CAccountHandlesDialog::CAccountHandlesDialog(std::vector<std::u16string>& list, bool& lastUsedIsDefault,
                                             const std::u16string& word, QWidget* parent)
    : QDialog(parent), m_list(list), m_flag(lastUsedIsDefault), m_check(new QCheckBox) {
  setObjectName(QString::number(kDialogId));
  const QString w = ToQString(word);
  setWindowTitle(QStringLiteral("複数") + w);
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral("このアカウントで使いたいあなたの") + w +
                          QStringLiteral("を1行にひとつずつ記入してください。"));
  note->setWordWrap(true);
  layout->addWidget(note);
  m_box = AddAccountListBox(layout, w + QStringLiteral("一覧(&L)"), kListName, m_list);
  m_check->setObjectName(QString::fromLatin1(kLastUsedName));
  m_check->setText(QStringLiteral("最後に使った") + w + QStringLiteral("を既定値にする(&D)"));
  m_check->setChecked(m_flag);
  layout->addWidget(m_check);
  layout->addWidget(new DialogButtonRow(this));
}

void CAccountHandlesDialog::accept() {
  m_list = HandlesFromText(FromQString(m_box->toPlainText()));
  // The list and the flag are set before QDialog::accept(), so a caller returning from exec()
  // already finds the new values.
  m_flag = m_check->isChecked();
  QDialog::accept();
}

}  // namespace taruvo
