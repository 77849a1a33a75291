// The to-do list: the send reservations in list order (the order an access
// sends an account's reservations in), owning its items. Every use runs
// under the to-do lock (CToDoListHandle).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "compose/todo/ToDoItem.h"

namespace taruvo {

// What the purge after an access reads of the settings.
struct PurgeSettings {
  bool deleteSent = true;  // DeleteToDoItem
  int32_t durationDays = 14;  // ToDoItemDuration, as stored: 0 or less purges at once
  // 1980-01-02 00:00:00 local time (a send time before it means never sent);
  // tests put a failing conversion in its place.
  std::optional<int64_t> (*neverSentBoundary)() = NeverSentBoundary;
};

class CToDoList {
 public:
  CToDoList() = default;
  virtual ~CToDoList() = default;
  CToDoList(const CToDoList&) = delete;
  CToDoList& operator=(const CToDoList&) = delete;
  CToDoList(CToDoList&&) = default;
  CToDoList& operator=(CToDoList&&) = default;

  // Appends the item; the list owns it.
  void AddItem(std::unique_ptr<CToDoItem> item);
  // Removes and deletes exactly this item (after OnRemove); an item not in
  // the list is left alone (false).
  bool RemoveItem(CToDoItem* item);
  // Takes the item out without deleting it; null when it is not in the list.
  std::unique_ptr<CToDoItem> Detach(CToDoItem* item);
  // Every item whose Pend equals kind gets Pend 0.
  void ReleaseHold(uint32_t kind);
  // Deletes sent items older than the duration (never one being edited or
  // never sent) and clears every item's taken bit; a failed conversion of
  // the never-sent cut-off ends the pass. now is seconds since 1970.
  void PurgeExecuted(int64_t now, const PurgeSettings& settings);
  // The file checks of the idle pass over the items neither edited nor
  // taken; true when some item's visible state changed.
  bool CheckFilesChanged();
  bool CheckFilesMissing();
  // Acnt := 0 on every item whose account no longer exists; the count.
  int DropMissingAccounts(const std::function<bool(uint32_t)>& accountExists);
  void RelocatePaths(std::u16string_view oldFolder, std::u16string_view newFolder);

  size_t Size() const { return m_items.size(); }
  bool Empty() const { return m_items.empty(); }
  CToDoItem* At(size_t index) const { return m_items[index].get(); }
  // The send item whose draft is at this path; null when none.
  CSendMailToDoItem* FindByDraft(const std::filesystem::path& draftPath) const;
  // The item with this ItemId; null when it has left the list. Constant
  // time: the to-do page looks its visible rows up at every paint.
  CToDoItem* FindById(uint64_t id) const;
  const std::vector<std::unique_ptr<CToDoItem>>& Items() const { return m_items; }

 private:
  std::vector<std::unique_ptr<CToDoItem>> m_items;
  std::unordered_map<uint64_t, CToDoItem*> m_byId;  // every item of m_items
};

}  // namespace taruvo
