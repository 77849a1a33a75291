/*
 * Shows the groups of a CTAddressBookIndex beside the members of the selected one and edits both.
 * The index holds the data; the list box is a copy that Refill rebuilds after a group is added,
 * renamed or deleted, and OnSelectionChanged then updates the buttons and reloads the members. The
 * name and member dialogs are reached through the std::function members set in the constructor,
 * and member edits are written through the save callback handed to the member dialog. m_changed
 * records changes to the group list, not to members.
 */
#include "addressbook/ui/CTAddressBookDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "addressbook/CTAddressBookIndex.h"
#include "addressbook/ui/CTAddressBookGroupNameDialog.h"
#include "addressbook/ui/CTAddressBookMemberDialog.h"
#include "compose/send/SendMailText.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

namespace {

constexpr char16_t kMembersUnreadable[] = u"同報グループメンバーをロードできません。";

// Reads a group's members; a file that cannot be read, whatever the
// reason, is said in the one sentence.
bool ReadGroupMembers(const CTAddressBookIndex& index, const CABIItem& group, std::vector<ADDRESS_NAME>& members) {
  if (index.LoadMembers(group, members)) return true;
  CurrentPrompt().Message(kMembersUnreadable, UserPrompt::Kind::Warning);
  return false;
}

QPushButton* GroupListButton(int id, const QString& text) {
  auto* button = new QPushButton(text);
  button->setObjectName(IdName(id));
  // Qt makes push buttons in a dialog auto-default; turning that off keeps Enter on the default
  // close button even when one of these has the focus.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

CTAddressBookDialog::CTAddressBookDialog(CTAddressBookIndex& index, QWidget* parent)
    : QDialog(parent), m_index(index) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("同報グループ"));
  askGroupName = [this](const std::u16string& initial, std::u16string& accepted) {
    CTAddressBookGroupNameDialog dialog(m_index, this);
    dialog.SetInitialName(initial);
    if (dialog.exec() != QDialog::Accepted) return false;
    accepted = dialog.AcceptedName();
    return true;
  };
  editMembers = [this](const std::u16string& group, std::vector<ADDRESS_NAME>& members, const SaveMembers& save) {
    CTAddressBookMemberDialog dialog(members, this);
    dialog.SetGroupName(group);
    // Copied each time the dialog opens, so a callback the caller sets after construction is still
    // passed on.
    dialog.pickFromWhosWho = pickFromWhosWho;
    dialog.save = save;
    return dialog.exec() == QDialog::Accepted;
  };

  auto* grid = new QGridLayout(this);
  auto* listLabel = new QLabel(QStringLiteral("グループ(&L)"));
  m_list = new QListWidget;
  m_list->setObjectName(IdName(kListId));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  listLabel->setBuddy(m_list);
  auto* membersLabel = new QLabel(QStringLiteral("グループ内のメンバー(&M)"));
  m_members = new QPlainTextEdit;
  m_members->setObjectName(IdName(kMembersId));
  m_members->setReadOnly(true);
  m_members->setLineWrapMode(QPlainTextEdit::NoWrap);
  membersLabel->setBuddy(m_members);
  grid->addWidget(listLabel, 0, 0);
  grid->addWidget(m_list, 1, 0);
  grid->addWidget(membersLabel, 0, 1);
  grid->addWidget(m_members, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 2);

  auto* buttons = new QVBoxLayout;
  QPushButton* add = GroupListButton(kAddId, QStringLiteral("グループ追加(&A)"));
  m_rename = GroupListButton(kRenameId, QStringLiteral("グループ名変更(&R)"));
  m_delete = GroupListButton(kDeleteId, QStringLiteral("グループ削除(&D)"));
  m_editMembers = GroupListButton(kEditMembersId, QStringLiteral("メンバー編集(&C)"));
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(IdName(kCloseId));
  close->setDefault(true);
  for (QPushButton* button : {add, m_rename, m_delete, m_editMembers}) buttons->addWidget(button);
  buttons->addStretch(1);
  buttons->addWidget(close);
  grid->addLayout(buttons, 1, 2);
  connect(add, &QPushButton::clicked, this, &CTAddressBookDialog::AddGroup);
  connect(m_rename, &QPushButton::clicked, this, &CTAddressBookDialog::RenameGroup);
  connect(m_delete, &QPushButton::clicked, this, &CTAddressBookDialog::DeleteGroup);
  connect(m_editMembers, &QPushButton::clicked, this, &CTAddressBookDialog::EditMembers);
  // The button ends the dialog with reject, so the caller learns of changes from Changed() and not
  // from the dialog's result.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CTAddressBookDialog::OnSelectionChanged);
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { EditMembers(); });
  resize(560, 320);

  // Runs last because it uses the list, the member box and the buttons created above; it also
  // loads the first group's members.
  Refill(m_index.Groups().empty() ? -1 : 0);
}

std::vector<std::u16string> CTAddressBookDialog::GroupNames() const {
  std::vector<std::u16string> names;
  for (int i = 0; i < m_list->count(); ++i) names.push_back(FromQString(m_list->item(i)->text()));
  return names;
}

std::u16string CTAddressBookDialog::SelectedGroup() const {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  return selected.isEmpty() ? std::u16string() : FromQString(selected.front()->text());
}

std::u16string CTAddressBookDialog::MembersText() const { return FromQString(m_members->toPlainText()); }

// The index in Groups() is also the list row, because Refill adds the items in that order.
int CTAddressBookDialog::RowOf(const std::u16string& name) const {
  const auto& groups = m_index.Groups();
  for (size_t i = 0; i < groups.size(); ++i) {
    if (groups[i]->name == name) return static_cast<int>(i);
  }
  return -1;
}

void CTAddressBookDialog::Refill(int row) {
  {
    // Without the blocker, clear and setCurrentRow could each trigger OnSelectionChanged and read
    // a member file for a passing state. It is released at the end of this block, and the one
    // explicit call below does the update.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const auto& group : m_index.Groups()) m_list->addItem(ToQString(group->name));
    // Deleting the last of three groups passes row 2; two remain, so min(2, 1) selects row 1. With
    // none left the row becomes -1 and nothing is selected.
    row = std::min(row, m_list->count() - 1);
    if (row >= 0) m_list->setCurrentRow(row);
  }
  OnSelectionChanged();
}

void CTAddressBookDialog::OnSelectionChanged() {
  UpdateButtons();
  ShowMembers();
}

void CTAddressBookDialog::UpdateButtons() {
  const bool chosen = !m_list->selectedItems().isEmpty();
  // Remembered before the buttons change, as disabling a widget can move the focus away from it.
  QWidget* focused = focusWidget();
  for (QPushButton* button : {m_rename, m_delete, m_editMembers}) button->setEnabled(chosen);
  // The focus leaves a button that has just been disabled.
  if (focused != nullptr && !focused->isEnabled()) focusNextChild();
}

void CTAddressBookDialog::ShowMembers() {
  // Cleared first, so the box is empty rather than showing another group's members when nothing is
  // selected or the file cannot be read.
  m_members->clear();
  const CABIItem* group = m_index.FindGroup(SelectedGroup());
  if (group == nullptr) return;
  std::vector<ADDRESS_NAME> members;
  if (!ReadGroupMembers(m_index, *group, members)) return;
  m_members->setPlainText(ToQString(AppendAddressEditLines(u"", members)));
}

void CTAddressBookDialog::AddGroup() {
  std::u16string name;
  if (!askGroupName(u"", name)) return;
  std::vector<ADDRESS_NAME> members;
  // Set by save once the group and its file are in place, so an accepted dialog whose name was
  // taken meanwhile changes nothing here.
  bool added = false;
  // The group enters the index only with its member file written; when the
  // write fails the group is taken out again and the member dialog stays.
  const SaveMembers save = [&](const std::vector<ADDRESS_NAME>& edited) -> Outcome {
    const CABIItem* group = m_index.AddGroup(name);
    if (group == nullptr) return Outcome();  // taken meanwhile: nothing more happens
    const Outcome written = m_index.SaveMembers(*group, edited);
    if (!written) {
      (void)m_index.DeleteGroup(name);
      return written;
    }
    added = true;
    return Outcome();
  };
  if (!editMembers(name, members, save) || !added) return;
  m_changed = true;
  Refill(RowOf(name));
}

void CTAddressBookDialog::RenameGroup() {
  const std::u16string old = SelectedGroup();
  if (old.empty()) return;
  std::u16string name;
  // An unchanged name leaves before the index is touched, so m_changed stays as it was.
  if (!askGroupName(old, name) || name == old) return;
  if (!m_index.RenameGroup(old, name)) return;
  m_changed = true;
  Refill(RowOf(name));
}

void CTAddressBookDialog::DeleteGroup() {
  const std::u16string name = SelectedGroup();
  if (name.empty()) return;
  if (!CurrentPrompt().YesNo(name + u" を削除しますか？", false)) return;
  // Read before the deletion so that Refill can select the group that moves up into the same row.
  const int row = m_list->currentRow();
  if (!m_index.DeleteGroup(name)) return;
  m_changed = true;
  Refill(row);
}

void CTAddressBookDialog::EditMembers() {
  const CABIItem* group = m_index.FindGroup(SelectedGroup());
  if (group == nullptr) return;
  std::vector<ADDRESS_NAME> members;
  if (!ReadGroupMembers(m_index, *group, members)) return;
  // save finds the group again by id rather than keeping the item pointer across the dialog.
  const uint32_t id = group->id;
  const SaveMembers save = [this, id](const std::vector<ADDRESS_NAME>& edited) -> Outcome {
    for (const auto& item : m_index.Groups()) {
      if (item->id == id) return m_index.SaveMembers(*item, edited);
    }
    return Outcome();
  };
  if (!editMembers(group->name, members, save)) return;
  // Read again from the file, so the box shows what was stored. The group list is the same, so
  // m_changed is not set.
  ShowMembers();
}

}  // namespace taruvo
