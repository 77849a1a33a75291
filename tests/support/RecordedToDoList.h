// A to-do list for the tests of sending and of the access thread that need
// no TODOLIST.DAT: send reservations in memory under one mutex. Every change
// is applied to the caller's copy and to the held item of the same draft,
// and a copy is kept after each save, in order, so that tests can see what
// was recorded.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "transfer/smtp/SendReservation.h"

namespace taruvo {

class RecordedToDoList final : public AccessReservations {
 public:
  void Update(SendReservation& item, const std::function<void(SendReservation&)>& change) override {
    std::lock_guard guard(m_lock);
    change(item);
    if (SendReservation* held = FindLocked(item.draftPath); held != nullptr && held != &item) change(*held);
    m_saves.push_back(item);
  }

  void MarkTaken(const std::vector<uint32_t>& accounts, bool taken) override {
    std::lock_guard guard(m_lock);
    for (SendReservation& item : m_items) {
      if (item.Cmd != SendReservation::kSendMail) continue;
      if (std::find(accounts.begin(), accounts.end(), item.Acnt) == accounts.end()) continue;
      if (!taken) {
        item.Stat &= ~SendReservation::kTakenIntoAccess;
        continue;
      }
      const uint32_t busy = SendReservation::kOpenInEditor | SendReservation::kSent | SendReservation::kGivenUp;
      if ((item.Stat & busy) == 0 && item.Pend == 0) item.Stat |= SendReservation::kTakenIntoAccess;
    }
  }

  std::vector<SendReservation> CollectTaken(uint32_t account) override {
    std::lock_guard guard(m_lock);
    std::vector<SendReservation> taken;
    for (const SendReservation& item : m_items) {
      if (item.Acnt == account && (item.Stat & SendReservation::kTakenIntoAccess) != 0) taken.push_back(item);
    }
    return taken;
  }

  void ReleaseHold(int32_t kind) override {
    std::lock_guard guard(m_lock);
    for (SendReservation& item : m_items) {
      if (item.Pend == kind) item.Pend = 0;
    }
  }

  void FinishAccess() override {
    std::lock_guard guard(m_lock);
    std::erase_if(m_items, [](const SendReservation& item) { return (item.Stat & SendReservation::kSent) != 0; });
    for (SendReservation& item : m_items) {
      item.Stat &= ~SendReservation::kTakenIntoAccess;
      if (item.Pend == 1) item.Pend = 0;
    }
  }

  void Add(SendReservation item) {
    std::lock_guard guard(m_lock);
    m_items.push_back(std::move(item));
  }
  // Refused (false) while an access holds the reservation.
  [[nodiscard]] bool Remove(const std::filesystem::path& draftPath) {
    std::lock_guard guard(m_lock);
    SendReservation* held = FindLocked(draftPath);
    if (held == nullptr || (held->Stat & SendReservation::kTakenIntoAccess) != 0) return false;
    std::erase_if(m_items, [&](const SendReservation& item) { return item.draftPath == draftPath; });
    return true;
  }
  std::vector<SendReservation> Items() const {
    std::lock_guard guard(m_lock);
    return m_items;
  }
  std::vector<SendReservation> Saves() const {
    std::lock_guard guard(m_lock);
    return m_saves;
  }

 private:
  SendReservation* FindLocked(const std::filesystem::path& draftPath) {
    for (SendReservation& held : m_items) {
      if (held.draftPath == draftPath) return &held;
    }
    return nullptr;
  }

  mutable std::mutex m_lock;
  std::vector<SendReservation> m_items;
  std::vector<SendReservation> m_saves;
};

}  // namespace taruvo
