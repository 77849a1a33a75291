/*
 * Asks for the name of a distribution group and closes on OK only with trimmed text that no other
 * group uses. The index is only searched, so the caller sets the initial name beforehand, reads
 * the accepted name afterwards and does the adding or renaming itself.
 */
#include "addressbook/ui/CTAddressBookGroupNameDialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "addressbook/CTAddressBookIndex.h"
#include "foundation/text/TextTrim.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

CTAddressBookGroupNameDialog::CTAddressBookGroupNameDialog(const CTAddressBookIndex& index, QWidget* parent)
    : QDialog(parent), m_index(index) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("同報グループ名"));
  auto* layout = new QVBoxLayout(this);
  m_name = new QLineEdit;
  m_name->setObjectName(IdName(kNameId));
  m_name->setMinimumWidth(280);
  layout->addWidget(m_name);
  layout->addWidget(new DialogButtonRow(this));
}

void CTAddressBookGroupNameDialog::SetInitialName(std::u16string name) {
  m_initial = std::move(name);
  m_name->setText(ToQString(m_initial));
}

void CTAddressBookGroupNameDialog::accept() {
  std::u16string name = TrimText(FromQString(m_name->text()));
  if (name.empty()) {
    CurrentPrompt().Message(u"同報グループ名を指定してください。", UserPrompt::Kind::Warning);
    m_name->setFocus();
    return;
  }
  // An unchanged name skips the lookup, because on a rename FindGroup would find the very group
  // being renamed and OK could not close the dialog.
  if (name != m_initial && m_index.FindGroup(name) != nullptr) {
    CurrentPrompt().Message(u"その名前はすでに使われています。", UserPrompt::Kind::Warning);
    m_name->setFocus();
    return;
  }
  m_accepted = std::move(name);
  QDialog::accept();
}

}  // namespace taruvo
