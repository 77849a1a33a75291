// The idle-message queue: a mutex held only while the deque itself changes,
// never while a message is delivered.
#include "appcore/IdleQueue.h"

namespace taruvo {

// Every change to the deque updates m_pending under the same lock, so HasPending can answer
// without taking the mutex.
void IdleQueue::PostIdleMessage(std::int32_t kind, std::uint32_t message, std::uint64_t wParam,
                                std::uint64_t lParam) {
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(CIdleMessage{kind, message, wParam, lParam});
    m_pending.store(true, std::memory_order_release);
  }
  // The lock is already released here, so a hook that calls back into the queue does not deadlock
  // on m_mutex.
  if (m_wake) m_wake();
}

std::deque<CIdleMessage> IdleQueue::TakeAll() {
  std::lock_guard lock(m_mutex);
  std::deque<CIdleMessage> taken;
  taken.swap(m_queue);
  m_pending.store(false, std::memory_order_release);
  return taken;
}

std::optional<CIdleMessage> IdleQueue::TakeFirst() {
  std::lock_guard lock(m_mutex);
  if (m_queue.empty()) return std::nullopt;
  CIdleMessage first = m_queue.front();
  m_queue.pop_front();
  // With two messages queued, the first take leaves the flag true and the second clears it.
  m_pending.store(!m_queue.empty(), std::memory_order_release);
  return first;
}

void IdleQueue::Clear() {
  std::lock_guard lock(m_mutex);
  m_queue.clear();
  m_pending.store(false, std::memory_order_release);
}

}  // namespace taruvo
