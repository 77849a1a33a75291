// The in-memory to-do list.
#include "transfer/waiting/WaitingToDoList.h"

#include <algorithm>

#include "foundation/WaitingNotice.h"

namespace taruvo {

// The caller must hold m_lock. The pointer leads into m_items, so it must not be used after the
// lock is released or after the vector adds or erases items.
CSendMailToDoItem* WaitingToDoList::FindLocked(const std::filesystem::path& draftPath) {
  for (CSendMailToDoItem& held : m_items) {
    if (held.draftPath == draftPath) return &held;
  }
  return nullptr;
}

// The change runs under a mutex that is not recursive, so it must not call back into this list.
void WaitingToDoList::Update(CSendMailToDoItem& item, const std::function<void(CSendMailToDoItem&)>& change) {
  NoteWaitingUse("WaitingToDoList");
  std::lock_guard guard(m_lock);
  change(item);
  // When the caller passes the held item itself, a second run is skipped; otherwise a change that
  // adds or toggles would take effect twice.
  if (CSendMailToDoItem* held = FindLocked(item.draftPath); held != nullptr && held != &item) change(*held);
  // The caller's copy is recorded even when the list holds no item of that draft.
  m_saves.push_back(item);
}

void WaitingToDoList::MarkTaken(const std::vector<uint32_t>& accounts, bool taken) {
  NoteWaitingUse("WaitingToDoList");
  std::lock_guard guard(m_lock);
  for (CSendMailToDoItem& item : m_items) {
    if (item.Cmd != CSendMailToDoItem::kSendMail) continue;
    if (std::find(accounts.begin(), accounts.end(), item.Acnt) == accounts.end()) continue;
    // Releasing needs no test of the other bits: each send item of the accounts loses the mark,
    // sent or not.
    if (!taken) {
      item.Stat &= ~CSendMailToDoItem::kTakenIntoAccess;
      continue;
    }
    // Runnable: not open in the editor, not sent, not given up, not held.
    const uint32_t busy = CSendMailToDoItem::kOpenInEditor | CSendMailToDoItem::kSent | CSendMailToDoItem::kGivenUp;
    // An item that is busy or held is passed over, and its mark is left as it was.
    if ((item.Stat & busy) == 0 && item.Pend == 0) item.Stat |= CSendMailToDoItem::kTakenIntoAccess;
  }
}

std::vector<CSendMailToDoItem> WaitingToDoList::CollectTaken(uint32_t account) {
  NoteWaitingUse("WaitingToDoList");
  std::lock_guard guard(m_lock);
  std::vector<CSendMailToDoItem> taken;
  for (const CSendMailToDoItem& item : m_items) {
    if (item.Acnt == account && (item.Stat & CSendMailToDoItem::kTakenIntoAccess) != 0) taken.push_back(item);
  }
  return taken;
}

void WaitingToDoList::ReleaseHold(int32_t kind) {
  NoteWaitingUse("WaitingToDoList");
  std::lock_guard guard(m_lock);
  for (CSendMailToDoItem& item : m_items) {
    if (item.Pend == kind) item.Pend = 0;
  }
}

void WaitingToDoList::FinishAccess() {
  NoteWaitingUse("WaitingToDoList");
  std::lock_guard guard(m_lock);
  // Sent items go first, so the loop below only resets those that stay for a later access. Of
  // their holds only kind 1 ends here; another kind waits for ReleaseHold.
  std::erase_if(m_items, [](const CSendMailToDoItem& item) { return (item.Stat & CSendMailToDoItem::kSent) != 0; });
  for (CSendMailToDoItem& item : m_items) {
    item.Stat &= ~CSendMailToDoItem::kTakenIntoAccess;
    if (item.Pend == 1) item.Pend = 0;
  }
}

void WaitingToDoList::Add(CSendMailToDoItem item) {
  NoteWaitingUse("WaitingToDoList");
  std::lock_guard guard(m_lock);
  m_items.push_back(std::move(item));
}

bool WaitingToDoList::Remove(const std::filesystem::path& draftPath) {
  std::lock_guard guard(m_lock);
  CSendMailToDoItem* held = FindLocked(draftPath);
  // The test and the erase share one lock, so MarkTaken cannot take the item between them.
  if (held == nullptr || (held->Stat & CSendMailToDoItem::kTakenIntoAccess) != 0) return false;
  std::erase_if(m_items, [&](const CSendMailToDoItem& item) { return item.draftPath == draftPath; });
  return true;
}

std::vector<CSendMailToDoItem> WaitingToDoList::Items() const {
  std::lock_guard guard(m_lock);
  return m_items;
}

std::vector<CSendMailToDoItem> WaitingToDoList::Saves() const {
  std::lock_guard guard(m_lock);
  return m_saves;
}

}  // namespace taruvo
