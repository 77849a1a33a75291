// The to-do lock.
#include "compose/todo/CToDoListContainer.h"

namespace taruvo {

CToDoList& LockToDoList(CToDoListHandle& handle) {
  CToDoListContainer& container = handle.m_container;
  const std::thread::id self = std::this_thread::get_id();
  // Only this thread can have stored its own id, so the test needs no guard.
  if (container.m_owner.load() == self || handle.m_tookLock) return container.m_list;
  container.m_mutex.lock();
  container.m_owner.store(self);
  handle.m_tookLock = true;
  return container.m_list;
}

CToDoListHandle::~CToDoListHandle() {
  if (!m_tookLock) return;
  m_container.m_owner.store(std::thread::id());
  m_container.m_mutex.unlock();
  m_tookLock = false;
}

}  // namespace taruvo
