// Stands in for the composition subsystem's to-do list until it exists:
// applies every change under one mutex and keeps a copy of the item after
// each save, in order, so that callers and tests can see what was recorded.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "transfer/SendReservation.h"

namespace taruvo {

class WaitingToDoList final : public ToDoList {
 public:
  void Update(CSendMailToDoItem& item, const std::function<void(CSendMailToDoItem&)>& change) override;
  std::vector<CSendMailToDoItem> Saves() const;

 private:
  mutable std::mutex m_lock;
  std::vector<CSendMailToDoItem> m_saves;
};

}  // namespace taruvo
