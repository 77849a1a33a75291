// The recording to-do list.
#include "transfer/SendReservation.h"

namespace taruvo {

// Runs each change under the lock and records a copy of the item as changed; Saves returns those
// copies in order.
void RecordedToDoList::Update(CSendMailToDoItem& item, const std::function<void(CSendMailToDoItem&)>& change) {
  std::lock_guard guard(m_lock);
  change(item);
  m_saves.push_back(item);
}

std::vector<CSendMailToDoItem> RecordedToDoList::Saves() const {
  std::lock_guard guard(m_lock);
  return m_saves;
}

}  // namespace taruvo
