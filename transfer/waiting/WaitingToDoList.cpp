// The recording to-do list.
#include "transfer/waiting/WaitingToDoList.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

void WaitingToDoList::Update(CSendMailToDoItem& item, const std::function<void(CSendMailToDoItem&)>& change) {
  NoteWaitingUse("WaitingToDoList");
  std::lock_guard guard(m_lock);
  change(item);
  m_saves.push_back(item);
}

std::vector<CSendMailToDoItem> WaitingToDoList::Saves() const {
  std::lock_guard guard(m_lock);
  return m_saves;
}

}  // namespace taruvo
