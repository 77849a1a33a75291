// Changing the order in which one account's reservations are sent, as the
// order dialog does it: the idle send items of the account are collected
// under the to-do lock, reordered without it, and put back (behind every
// other item) under the lock again, only when nothing changed meanwhile.
// And the three facts the details dialog shows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CSendMailToDoItem;
class CToDoListContainer;
class ToDoListSaves;

class ToDoOrder {
 public:
  // Collects under the lock the idle send items (Cmd 20000, neither taken
  // nor sent) of the selected item's account, in list order.
  ToDoOrder(CToDoListContainer& container, CSendMailToDoItem* selected);

  const std::vector<CSendMailToDoItem*>& Input() const { return m_input; }
  const std::vector<CSendMailToDoItem*>& Output() const { return m_output; }
  // The entry selected in the dialog; -1 for none.
  int Selected() const { return m_selected; }
  void Select(int index) { m_selected = index; }
  // The titles, in the output order.
  std::vector<std::u16string> Titles() const;
  bool CanMoveUp() const { return m_selected > 0; }
  bool CanMoveDown() const { return m_selected >= 0 && m_selected + 1 < static_cast<int>(m_output.size()); }
  // One place earlier or later, staying selected; nothing at either end.
  void MoveUp();
  void MoveDown();

  // At OK: under the lock, checks that every collected item is still in the
  // list, idle and of the account, and that no other idle item of the
  // account has come; then takes them out and appends them in the output
  // order and saves. A failure tells the user why nothing was changed (a
  // failed save: the order is changed in memory, the failure says so).
  Outcome Apply(ToDoListSaves& saves);

 private:
  CToDoListContainer& m_container;
  uint32_t m_account = 0;
  std::vector<CSendMailToDoItem*> m_input;
  std::vector<CSendMailToDoItem*> m_output;
  int m_selected = -1;
};

// The details dialog's three strings.
struct ToDoDetails {
  std::u16string draftPath;
  std::u16string referenceLines;
  std::u16string sentTime;  // "%04d/%02d/%02d %02d:%02d" local, or empty when never sent
};
ToDoDetails MakeToDoDetails(const CSendMailToDoItem& item);

// The message when the list changed under the order dialog.
inline constexpr std::u16string_view kOrderChangedMessage =
    u"予約の状態が変わったため、順序を変更できませんでした。もう一度やり直してください。";

}  // namespace taruvo
