// A scoped hold on a mutex that can be let go early: the lock handle used
// around shared lists.
#pragma once

#include <mutex>

namespace taruvo {

// Waits for the mutex (no time-out) on construction and releases it on
// destruction, unless Unlock already did. Works with std::mutex and
// std::recursive_mutex (the re-entrant list locks).
template <typename Mutex = std::mutex>
class CMutexLock {
 public:
  explicit CMutexLock(Mutex& mutex) : m_mutex(&mutex) {
    m_mutex->lock();
    m_owned = true;
  }
  ~CMutexLock() { Unlock(); }

  CMutexLock(const CMutexLock&) = delete;
  CMutexLock& operator=(const CMutexLock&) = delete;

  // Releases the mutex early; later calls and the destructor do nothing.
  void Unlock() {
    if (m_owned) {
      m_owned = false;
      m_mutex->unlock();
    }
  }

  bool IsOwned() const { return m_owned; }

 private:
  Mutex* m_mutex;
  bool m_owned = false;
};

}  // namespace taruvo
