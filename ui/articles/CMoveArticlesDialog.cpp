// The move-target dialog.
#include "ui/articles/CMoveArticlesDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

// Lists the mailbox names in the caller's order and turns the user's pick into an index into that
// same vector. A double click goes through accept(), which stores the row before closing, so
// GetTarget stays empty after a cancel.
CMoveArticlesDialog::CMoveArticlesDialog(const std::vector<std::u16string>& targets, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(QStringLiteral("移動先"));
  m_list->setObjectName(QString::number(kListId));
  auto* label = new QLabel(QStringLiteral("移動先(&D)"));
  label->setBuddy(m_list);
  for (const std::u16string& name : targets) m_list->addItem(ToQString(name));
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  auto* buttons = new DialogButtonRow(this);
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_list);
  layout->addWidget(buttons);
}

void CMoveArticlesDialog::accept() {
  const int row = m_list->currentRow();
  // An empty list has current row -1, and a row can be current without being selected, so both are
  // tested before the index is taken.
  if (row < 0 || m_list->currentItem() == nullptr || !m_list->currentItem()->isSelected()) return;
  m_chosen = static_cast<size_t>(row);
  QDialog::accept();
}

}  // namespace taruvo
