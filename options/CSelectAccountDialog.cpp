// The account picker.
#include "options/CSelectAccountDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

// Lists the addresses for multiple selection and keeps the chosen ones as text when OK is pressed.
// Cancelling never reaches accept, so the chosen list then stays as it was.
CSelectAccountDialog::CSelectAccountDialog(const std::vector<std::u16string>& addresses, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("アカウント選択"));
  auto* layout = new QVBoxLayout(this);
  m_list->setObjectName(QStringLiteral("Accounts"));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const std::u16string& address : addresses) m_list->addItem(ToQString(address));
  layout->addWidget(m_list);
  layout->addWidget(new QLabel(QStringLiteral("複数選択が可能です。")));
  layout->addWidget(new DialogButtonRow(this));
}

void CSelectAccountDialog::accept() {
  // Without this, a second OK on the same dialog would add to the earlier choice.
  m_chosen.clear();
  // Walking the rows gives list order whatever the click order: picking row 2 and then row 0
  // yields row 0 first.
  for (int row = 0; row < m_list->count(); ++row) {
    if (m_list->item(row)->isSelected()) m_chosen.push_back(FromQString(m_list->item(row)->text()));
  }
  QDialog::accept();
}

}  // namespace taruvo
