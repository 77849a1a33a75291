/*
 * Manages the ordered list of sort rules on a working copy, m_working, beside a list widget that
 * shows one description per rule. Row n of the widget stands for m_working[n], so each handler
 * that adds, removes or moves a rule changes both in the same way and then refreshes the buttons.
 * The shared rule list is touched only by StoreRules, which OK and the re-sort button call;
 * cancelling drops the working copy.
 */
#include "sort/ui/CMailSortListDialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "sort/rules/CMailSortList.h"
#include "sort/rules/SortRuleDescription.h"

namespace taruvo {

namespace {

QPushButton* ListButton(int id, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(IdName(id));
  return button;
}

}  // namespace

CMailSortListDialog::CMailSortListDialog(SortListContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("メール振り分け"));
  // The rules are copied by value, so edits stay private until StoreRules. The context's rule list
  // must exist now and for as long as the dialog can store into it.
  for (const auto& rule : m_context.rules->Rules()) m_working.push_back(*rule);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("振り分け条件(&L)"));
  m_list = new QListWidget;
  m_list->setObjectName(IdName(kListId));
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_list->setMinimumWidth(520);
  label->setBuddy(m_list);
  layout->addWidget(label);
  auto* body = new QHBoxLayout;
  body->addWidget(m_list, 1);
  auto* buttons = new QVBoxLayout;
  auto* add = ListButton(kAddId, "追加(&A)...");
  m_change = ListButton(kChangeId, "変更(&C)...");
  m_delete = ListButton(kDeleteId, "削除(&E)");
  m_deleteAll = ListButton(kDeleteAllId, "全削除(&X)");
  m_down = ListButton(kDownId, "下へ(&D)");
  m_up = ListButton(kUpId, "上へ(&U)");
  for (QPushButton* button : {add, m_change, m_delete, m_deleteAll, m_down, m_up}) {
    // Return belongs to OK, wherever the focus is in the list's buttons.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  body->addLayout(buttons);
  layout->addLayout(body, 1);
  auto* reSort = ListButton(kReSortId, "既存メールの振り分け直し(&R)...");
  reSort->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(reSort);
  bottom->addStretch();
  bottom->addWidget(new DialogButtonRow(this, kHelpId, &CMailSortListDialog::helpRequested));
  layout->addLayout(bottom);

  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(m_change, &QPushButton::clicked, this, [this] { OnChange(); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
  connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(m_deleteAll, &QPushButton::clicked, this, [this] { OnDeleteAll(); });
  connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
  connect(m_down, &QPushButton::clicked, this, [this] { OnMove(1); });
  // Keeps the buttons right when the user moves through the list with mouse or keys; the handlers
  // also refresh them themselves, since not every change they make moves the current row.
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(reSort, &QPushButton::clicked, this, [this] { OnReSort(); });
  FillList();
  UpdateButtons();
}

// The current row alone is not enough: a list can have a current item that is not selected, and
// then the answer is -1, as for an empty list.
int CMailSortListDialog::Selected() const {
  const int row = m_list->currentRow();
  return row >= 0 && m_list->item(row)->isSelected() ? row : -1;
}

// A row outside the list clears the current row, which lets OnDelete pass -1 after the last rule
// is gone. UpdateButtons is called here because setting the row that is already current sends no
// signal.
void CMailSortListDialog::Select(int row) {
  if (row < 0 || row >= m_list->count()) {
    m_list->setCurrentRow(-1);
  } else {
    m_list->setCurrentRow(row);
  }
  UpdateButtons();
}

void CMailSortListDialog::FillList() {
  // Read before clear(), which drops the selection. In the constructor the list is still empty, so
  // this gives -1 and no row is restored.
  const int selected = Selected();
  m_list->clear();
  for (const CMailSortData& rule : m_working) m_list->addItem(ToQString(DescribeSortRule(rule)));
  if (selected >= 0 && selected < m_list->count()) m_list->setCurrentRow(selected);
}

// Sets the buttons from the selected row and the row count: with three rules and row 2 selected,
// up is on and down is off; with nothing selected only delete-all can be on.
void CMailSortListDialog::UpdateButtons() {
  const int selected = Selected();
  const int count = m_list->count();
  // Remembered before any button is disabled, because Qt moves the focus away from a widget that
  // becomes disabled, and the check at the end needs the one that had it.
  QWidget* focus = focusWidget();
  m_up->setEnabled(selected > 0);
  m_down->setEnabled(selected >= 0 && selected < count - 1);
  m_delete->setEnabled(selected >= 0);
  m_change->setEnabled(selected >= 0);
  m_deleteAll->setEnabled(count > 0);
  // Pressing "up" until the rule is on top disables the very button in use; the dialog itself then
  // takes the focus.
  if (focus != nullptr && !focus->isEnabled()) setFocus();
}

// Runs editRule in place of the dialog when one is set. Either way the rule passed in stays
// untouched, and an empty answer means that the edit was cancelled, so callers change nothing.
std::optional<CMailSortData> CMailSortListDialog::RunEditor(const CMailSortData& rule) {
  if (editRule) return editRule(rule);
  std::vector<std::u16string> names;
  for (const SortMailbox& mailbox : m_context.mailboxes) names.push_back(mailbox.name);
  CMailSortDataDialog editor(rule, names, m_context.pickers, this);
  if (editor.exec() != QDialog::Accepted) return std::nullopt;
  return editor.Rule();
}

void CMailSortListDialog::OnAdd() {
  const std::optional<CMailSortData> rule = RunEditor(CMailSortData{});
  if (!rule) return;
  // Both appends go to the end, which keeps the row equal to the index in m_working.
  m_working.push_back(*rule);
  m_list->addItem(ToQString(DescribeSortRule(*rule)));
  Select(m_list->count() - 1);
}

void CMailSortListDialog::OnChange() {
  const int row = Selected();
  if (row < 0) return;
  const std::optional<CMailSortData> rule = RunEditor(m_working[static_cast<size_t>(row)]);
  if (!rule) return;
  m_working[static_cast<size_t>(row)] = *rule;
  m_list->item(row)->setText(ToQString(DescribeSortRule(*rule)));
  Select(row);
}

void CMailSortListDialog::OnDelete() {
  const int row = Selected();
  if (row < 0) return;
  if (!CurrentPrompt().YesNo(u"選択された項目を削除します。よろしいですか？", false)) return;
  m_working.erase(m_working.begin() + row);
  // takeItem removes the item from the widget and gives up its ownership, so it has to be deleted
  // here.
  delete m_list->takeItem(row);
  // The rule that moved up into the gap is selected, or the new last one: deleting row 2 of three
  // selects row 1, and deleting the only rule gives -1, no selection.
  Select(row < m_list->count() ? row : row - 1);
}

void CMailSortListDialog::OnDeleteAll() {
  if (!CurrentPrompt().YesNo(u"すべての項目を削除します。よろしいですか？", false)) return;
  m_working.clear();
  m_list->clear();
  // Runs after the list is empty, so the count it reads is 0 and the change, delete, delete-all
  // and move buttons all go off.
  UpdateButtons();
}

// Swaps the selected rule with its neighbour, step -1 for up and 1 for down.
void CMailSortListDialog::OnMove(int step) {
  const int row = Selected();
  const int target = row + step;
  // The row needs its own test: with nothing selected, row -1 and step 1 would give target 0,
  // which looks valid.
  if (row < 0 || target < 0 || target >= m_list->count()) return;
  std::swap(m_working[static_cast<size_t>(row)], m_working[static_cast<size_t>(target)]);
  QListWidgetItem* item = m_list->takeItem(row);
  // The target counts rows after the item was taken out, which gives the same order as the swap:
  // moving B down in A B C leaves A C, and inserting at 2 makes A C B.
  m_list->insertItem(target, item);
  Select(target);
}

// Replaces the shared list with the working copy in display order, then saves it. The list in
// memory has the new rules whatever Save answers.
bool CMailSortListDialog::StoreRules() {
  CMailSortList& rules = *m_context.rules;
  rules.RemoveAll();
  for (const CMailSortData& rule : m_working) rules.AddTail(rule);
  return CMailSortList::Save(m_context.dataFolder, rules);
}

void CMailSortListDialog::accept() {
  (void)StoreRules();
  QDialog::accept();
}

void CMailSortListDialog::OnReSort() {
  // Tested before anything is stored, so a refusal leaves the shared rules and this dialog as they
  // were. An unset accessRunning counts as nothing running.
  if (m_context.accessRunning && m_context.accessRunning()) {
    CurrentPrompt().Message(u"通信中はこの操作はできません。", UserPrompt::Kind::Warning);
    return;
  }
  (void)StoreRules();
  // The rule list ends with OK, but stays on screen until the re-sort is
  // over, so the person sees what the operation belongs to.
  CMailReSortDialog choice(m_context.mailboxes, m_context.dataFolder, this);
  // OK with no mailbox selected starts no re-sort, just like cancelling the choice.
  if (choice.exec() == QDialog::Accepted && !choice.Chosen().empty()) {
    // The choice's window is gone before the sort holds the screen.
    repaint();
    if (QWidget* main = parentWidget()) main->repaint();
    if (m_context.reSort) m_context.reSort(choice.Chosen());
  }
  // The base class's accept, since this class's own would store the rules a second time. It is
  // reached after a cancelled choice too, so the button always ends the dialog as accepted once
  // the rules were stored.
  QDialog::accept();
}

}  // namespace taruvo
