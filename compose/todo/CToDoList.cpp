// The to-do list's operations.
#include "compose/todo/CToDoList.h"

#include <algorithm>

namespace taruvo {

// Keeps the items in an owning vector and a second index from ItemId to raw pointer, and updates
// both whenever an item enters or leaves. AddItem fills the index before the move empties its
// argument; Detach, which RemoveItem builds on, and PurgeExecuted erase from it. The passes over
// holds, files, accounts and paths change items in place, so list order and index stay as they
// are.
void CToDoList::AddItem(std::unique_ptr<CToDoItem> item) {
  m_byId[item->ItemId()] = item.get();
  m_items.push_back(std::move(item));
}

std::unique_ptr<CToDoItem> CToDoList::Detach(CToDoItem* item) {
  const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& held) { return held.get() == item; });
  if (found == m_items.end()) return nullptr;
  // Taking ownership first leaves only a null slot for erase to drop, so the item survives and its
  // id can still be read for the index.
  std::unique_ptr<CToDoItem> taken = std::move(*found);
  m_items.erase(found);
  m_byId.erase(taken->ItemId());
  return taken;
}

bool CToDoList::RemoveItem(CToDoItem* item) {
  std::unique_ptr<CToDoItem> taken = Detach(item);
  if (!taken) return false;
  taken->OnRemove();
  return true;
}

void CToDoList::ReleaseHold(uint32_t kind) {
  for (const auto& item : m_items) {
    if (item->Pend == kind) item->Pend = CToDoItem::kNextAccess;
  }
}

void CToDoList::PurgeExecuted(int64_t now, const PurgeSettings& settings) {
  // Widened before multiplying, since 32 bits would overflow beyond 24855 days. 14 days give
  // 1209600 seconds: an item sent exactly that long ago stays, one second more and it goes.
  const int64_t duration = int64_t{settings.durationDays} * 86'400;
  std::vector<std::unique_ptr<CToDoItem>> kept;
  kept.reserve(m_items.size());
  auto item = m_items.begin();
  for (; item != m_items.end(); ++item) {
    const bool sent = ((*item)->Stat & CToDoItem::kSent) != 0 && ((*item)->Stat & CToDoItem::kEditing) == 0;
    if (settings.deleteSent && sent) {
      // Without the cut-off nothing can be judged: the pass ends here, and
      // the items from this one on stay as they are.
      const std::optional<int64_t> boundary = settings.neverSentBoundary();
      if (!boundary) break;
      if ((*item)->Time >= *boundary && now - (*item)->Time > duration) {
        (*item)->OnRemove();
        // The id must leave the index while the item still exists; the reset on the next line
        // frees it.
        m_byId.erase((*item)->ItemId());
        item->reset();
        continue;
      }
    }
    (*item)->Stat &= ~CToDoItem::kTaken;
    kept.push_back(std::move(*item));
  }
  for (; item != m_items.end(); ++item) kept.push_back(std::move(*item));
  // The index needs no rebuilding: moving the owners between vectors leaves the items at their
  // addresses.
  m_items = std::move(kept);
}

bool CToDoList::CheckFilesChanged() {
  bool changed = false;
  for (const auto& item : m_items) {
    // No early return on the first change, because the remaining items must have their files
    // checked in the same pass.
    if ((item->Stat & (CToDoItem::kEditing | CToDoItem::kTaken)) == 0 && item->CheckFileChanged()) changed = true;
  }
  return changed;
}

bool CToDoList::CheckFilesMissing() {
  bool changed = false;
  for (const auto& item : m_items) {
    if ((item->Stat & (CToDoItem::kEditing | CToDoItem::kTaken)) == 0 && item->CheckFileMissing()) changed = true;
  }
  return changed;
}

int CToDoList::DropMissingAccounts(const std::function<bool(uint32_t)>& accountExists) {
  int count = 0;
  for (const auto& item : m_items) {
    if (item->Acnt == 0 || accountExists(item->Acnt)) continue;
    item->Acnt = 0;
    ++count;
  }
  return count;
}

void CToDoList::RelocatePaths(std::u16string_view oldFolder, std::u16string_view newFolder) {
  for (const auto& item : m_items) item->RelocatePaths(oldFolder, newFolder);
}

CSendMailToDoItem* CToDoList::FindByDraft(const std::filesystem::path& draftPath) const {
  for (const auto& item : m_items) {
    auto* send = dynamic_cast<CSendMailToDoItem*>(item.get());
    // The type alone does not decide, since ParseField can load another Cmd into a send item.
    if (send != nullptr && send->Cmd == CToDoItem::kSendMail && send->fullPath == draftPath) return send;
  }
  return nullptr;
}

CToDoItem* CToDoList::FindById(uint64_t id) const {
  const auto found = m_byId.find(id);
  return found == m_byId.end() ? nullptr : found->second;
}

}  // namespace taruvo
