// The to-do list's side of an access.
#include "compose/todo/ToDoListReservations.h"

#include <algorithm>
#include <ctime>

#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListSaves.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {
namespace {

// Gives the sending side access to the shared list without handing out pointers into it. The
// methods that touch the list hold the container's lock while they do so, and CollectTaken returns
// copies. MarkTaken must come first, since CollectTaken picks only items that carry the taken bit.
// Update then brings each change of a copy back to the listed item, matched by draft path, and
// FinishAccess cleans up and saves.
CSendMailToDoItem* AsSendItem(CToDoItem* item) {
  auto* send = dynamic_cast<CSendMailToDoItem*>(item);
  return send != nullptr && send->Cmd == CToDoItem::kSendMail ? send : nullptr;
}

}  // namespace

ToDoListReservations::ToDoListReservations(CToDoListContainer& container, ToDoListSaves& saves,
                                           std::function<PurgeSettings()> settings, std::function<int64_t()> clock,
                                           std::function<void(const Failure&)> saveFailed)
    : m_container(container),
      m_saves(saves),
      m_settings(std::move(settings)),
      m_clock(std::move(clock)),
      m_saveFailed(std::move(saveFailed)) {}

void ToDoListReservations::Told(const Outcome& saved) const {
  if (!saved && !saved.Error().text.empty() && m_saveFailed) m_saveFailed(saved.Error());
}

void ToDoListReservations::Update(SendReservation& item, const std::function<void(SendReservation&)>& change) {
  // Declared outside the block so that the result outlives the handle and the callback runs
  // without the lock.
  Outcome saved;
  {
    CToDoListHandle handle(m_container);
    CToDoList& list = LockToDoList(handle);
    change(item);
    // The item may have been deleted while it was being sent. Then only the caller's copy carries
    // the change, and the list is saved all the same.
    if (CSendMailToDoItem* held = list.FindByDraft(item.draftPath)) held->TakeSendResult(item);
    saved = m_saves.Save(list);
  }
  Told(saved);
}

void ToDoListReservations::MarkTaken(const std::vector<uint32_t>& accounts, bool taken) {
  CToDoListHandle handle(m_container);
  CToDoList& list = LockToDoList(handle);
  for (const auto& entry : list.Items()) {
    CSendMailToDoItem* item = AsSendItem(entry.get());
    if (item == nullptr || std::find(accounts.begin(), accounts.end(), item->Acnt) == accounts.end()) continue;
    // Unmarking does not ask IsRunnable: an item that stopped being runnable after it was taken
    // would otherwise keep its mark.
    if (!taken) {
      item->Stat &= ~CToDoItem::kTaken;
    } else if (item->IsRunnable()) {
      item->Stat |= CToDoItem::kTaken;
    }
  }
}

std::vector<SendReservation> ToDoListReservations::CollectTaken(uint32_t account) {
  CToDoListHandle handle(m_container);
  CToDoList& list = LockToDoList(handle);
  std::vector<SendReservation> taken;
  for (const auto& entry : list.Items()) {
    const CSendMailToDoItem* item = AsSendItem(entry.get());
    if (item != nullptr && item->Acnt == account && (item->Stat & CToDoItem::kTaken) != 0) {
      taken.push_back(item->ToReservation());
    }
  }
  return taken;
}

void ToDoListReservations::ReleaseHold(int32_t kind) {
  CToDoListHandle handle(m_container);
  LockToDoList(handle).ReleaseHold(static_cast<uint32_t>(kind));
}

void ToDoListReservations::FinishAccess() {
  Outcome saved;
  {
    CToDoListHandle handle(m_container);
    CToDoList& list = LockToDoList(handle);
    // Purging and releasing come before the save so that the file receives the results of both.
    // Without a clock the system time is used, and without settings a default PurgeSettings.
    list.PurgeExecuted(m_clock ? m_clock() : static_cast<int64_t>(std::time(nullptr)), m_settings ? m_settings() : PurgeSettings{});
    list.ReleaseHold(CToDoItem::kAccessAfterNext);
    saved = m_saves.Save(list);
  }
  Told(saved);
}

}  // namespace taruvo
