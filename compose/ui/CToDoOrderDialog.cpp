// The order dialog of an account's reservations.
#include "compose/ui/CToDoOrderDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "compose/todo/ToDoOrder.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

CToDoOrderDialog::CToDoOrderDialog(ToDoOrder& order, ToDoListSaves& saves, QWidget* parent)
    : QDialog(parent), m_order(order), m_saves(saves), m_list(new QListWidget), m_down(new QPushButton), m_up(new QPushButton) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("予約順序変更"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("同じ場所・同じアクションの予約一覧(&L)"));
  label->setBuddy(m_list);
  layout->addWidget(label);
  auto* row = new QGridLayout;
  m_list->setObjectName(QString::fromLatin1(kListName));
  row->addWidget(m_list, 0, 0, 3, 1);
  m_down->setText(QStringLiteral("下へ(&D)"));
  m_down->setObjectName(QString::fromLatin1(kDownName));
  m_up->setText(QStringLiteral("上へ(&U)"));
  m_up->setObjectName(QString::fromLatin1(kUpName));
  row->addWidget(m_down, 0, 1);
  row->addWidget(m_up, 1, 1);
  layout->addLayout(row);
  layout->addWidget(new DialogButtonRow(this, kHelpId, &CToDoOrderDialog::helpRequested));
  Fill();
  connect(m_down, &QPushButton::clicked, this, [this] { Move(true); });
  connect(m_up, &QPushButton::clicked, this, [this] { Move(false); });
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
    m_order.Select(row);
    UpdateButtons();
  });
}

void CToDoOrderDialog::Fill() {
  // Without the blocker, clear() would report row -1 and the connected lambda would pass it to
  // Select, losing the selection that setCurrentRow reads back below.
  const QSignalBlocker blocker(m_list);
  m_list->clear();
  for (const std::u16string& title : m_order.Titles()) m_list->addItem(ToQString(title));
  m_list->setCurrentRow(m_order.Selected());
  // The blocked signals also keep the lambda from running, so the buttons are brought up to date
  // here.
  UpdateButtons();
}

void CToDoOrderDialog::Move(bool down) {
  if (down) {
    m_order.MoveDown();
  } else {
    m_order.MoveUp();
  }
  Fill();
}

void CToDoOrderDialog::UpdateButtons() {
  if (m_order.Selected() < 0) return;
  QWidget* focused = focusWidget();
  m_up->setEnabled(m_order.CanMoveUp());
  m_down->setEnabled(m_order.CanMoveDown());
  // A move to either end of the list can disable the very button that was clicked, so the focus
  // then goes to the dialog itself.
  if (focused != nullptr && !focused->isEnabled()) setFocus();
}

void CToDoOrderDialog::accept() {
  const Outcome applied = m_order.Apply(m_saves);
  if (!applied) {
    // An error with empty text shows no message and still closes the dialog as accepted.
    if (!applied.Error().text.empty()) ShowFailure(applied.Error(), UserPrompt::Kind::Warning);
    // A failed save still changed the order in memory; a changed list did not.
    if (applied.Error().text == kOrderChangedMessage) {
      QDialog::reject();
      return;
    }
  }
  QDialog::accept();
}

}  // namespace taruvo
