// The to-do list as sending and the access thread use it: marking the
// runnable reservations of an access's accounts, handing out copies of the
// taken ones, taking back what sending changed (saved at once) and the end
// of an access (purge, holds, save).
#pragma once

#include <functional>

#include "compose/todo/CToDoList.h"
#include "platform/outcome/OutcomeFwd.h"
#include "transfer/smtp/SendReservation.h"

namespace taruvo {

class CToDoListContainer;
class ToDoListSaves;

class ToDoListReservations final : public AccessReservations {
 public:
  // settings and clock are read at the end of each access; saveFailed is
  // told a failed save (from the thread that saved, outside the lock).
  ToDoListReservations(CToDoListContainer& container, ToDoListSaves& saves, std::function<PurgeSettings()> settings,
                       std::function<int64_t()> clock, std::function<void(const Failure&)> saveFailed);

  void Update(SendReservation& item, const std::function<void(SendReservation&)>& change) override;
  void MarkTaken(const std::vector<uint32_t>& accounts, bool taken) override;
  std::vector<SendReservation> CollectTaken(uint32_t account) override;
  void ReleaseHold(int32_t kind) override;
  void FinishAccess() override;

 private:
  void Told(const Outcome& saved) const;

  CToDoListContainer& m_container;
  ToDoListSaves& m_saves;
  std::function<PurgeSettings()> m_settings;
  std::function<int64_t()> m_clock;
  std::function<void(const Failure&)> m_saveFailed;
};

}  // namespace taruvo
