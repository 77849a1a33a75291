// Stands in for the composition subsystem's to-do list until it exists: an
// in-memory list of send reservations under one mutex. Every change is
// applied to the caller's copy and to the held item of the same draft, and a
// copy is kept after each save, in order, so that callers and tests can see
// what was recorded.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "transfer/SendReservation.h"

namespace taruvo {

class WaitingToDoList final : public AccessReservations {
 public:
  void Update(CSendMailToDoItem& item, const std::function<void(CSendMailToDoItem&)>& change) override;
  void MarkTaken(const std::vector<uint32_t>& accounts, bool taken) override;
  std::vector<CSendMailToDoItem> CollectTaken(uint32_t account) override;
  void ReleaseHold(int32_t kind) override;
  void FinishAccess() override;

  // The list's own side: adds a reservation; removes one (refused, false,
  // while an access holds it).
  void Add(CSendMailToDoItem item);
  [[nodiscard]] bool Remove(const std::filesystem::path& draftPath);
  std::vector<CSendMailToDoItem> Items() const;
  std::vector<CSendMailToDoItem> Saves() const;

 private:
  CSendMailToDoItem* FindLocked(const std::filesystem::path& draftPath);

  mutable std::mutex m_lock;
  std::vector<CSendMailToDoItem> m_items;
  std::vector<CSendMailToDoItem> m_saves;
};

}  // namespace taruvo
