// "同報グループ": the list of distribution groups with the members of the
// chosen one; adding (a name, then the members), renaming, deleting and
// editing the members. Member files are written at once; a group is never
// added without its member file. The caller writes TADDBOOK.DAT when the
// dialog has closed.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "codec/header/AddressList.h"
#include "platform/outcome/OutcomeFwd.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace taruvo {

class CTAddressBookIndex;

class CTAddressBookDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 150, kListId = 1160, kMembersId = 1166;
  static constexpr int kAddId = 872, kRenameId = 1164, kDeleteId = 873, kEditMembersId = 1484, kCloseId = 2;

  CTAddressBookDialog(CTAddressBookIndex& index, QWidget* parent = nullptr);

  // Picks entries of the Rid'o Zed list for the member dialog; false when
  // cancelled (unset: the button does nothing).
  std::function<bool(std::vector<ADDRESS_NAME>& picked)> pickFromWhosWho;
  // The group-name dialog; tests replace it. False when cancelled.
  std::function<bool(const std::u16string& initial, std::u16string& accepted)> askGroupName;
  // The member dialog: members in, edited members out, written by save
  // before it closes. Tests replace it. False when cancelled.
  using SaveMembers = std::function<Outcome(const std::vector<ADDRESS_NAME>&)>;
  std::function<bool(const std::u16string& group, std::vector<ADDRESS_NAME>& members, const SaveMembers& save)>
      editMembers;

  void AddGroup();
  void RenameGroup();
  void DeleteGroup();
  void EditMembers();

  // The group names in list order, the chosen one, and the members shown.
  std::vector<std::u16string> GroupNames() const;
  std::u16string SelectedGroup() const;
  std::u16string MembersText() const;
  // Whether a group was added, renamed or deleted (TADDBOOK.DAT to write).
  bool Changed() const { return m_changed; }

 private:
  // Refills the list box selecting `row` (clamped; none for -1).
  void Refill(int row);
  int RowOf(const std::u16string& name) const;
  void OnSelectionChanged();
  void UpdateButtons();
  void ShowMembers();

  CTAddressBookIndex& m_index;
  bool m_changed = false;
  QListWidget* m_list = nullptr;
  QPlainTextEdit* m_members = nullptr;
  QPushButton* m_rename = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_editMembers = nullptr;
};

}  // namespace taruvo
