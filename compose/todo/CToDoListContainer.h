// The application's to-do list with the mutex that guards it, and the
// scoped lock on it: re-entrant per thread, so that nested handles on one
// thread cost nothing and only the outermost one releases the list.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "compose/todo/CToDoList.h"

namespace taruvo {

class CToDoListHandle;
CToDoList& LockToDoList(CToDoListHandle& handle);

class CToDoListContainer {
 public:
  CToDoListContainer() = default;
  virtual ~CToDoListContainer() = default;
  CToDoListContainer(const CToDoListContainer&) = delete;
  CToDoListContainer& operator=(const CToDoListContainer&) = delete;

 private:
  friend class CToDoListHandle;
  friend CToDoList& LockToDoList(CToDoListHandle& handle);

  CToDoList m_list;
  std::mutex m_mutex;
  // The thread that holds m_mutex; no thread while it is free.
  std::atomic<std::thread::id> m_owner{};
};

class CToDoListHandle {
 public:
  explicit CToDoListHandle(CToDoListContainer& container) : m_container(container) {}
  virtual ~CToDoListHandle();
  CToDoListHandle(const CToDoListHandle&) = delete;
  CToDoListHandle& operator=(const CToDoListHandle&) = delete;

  // Whether this handle took the lock (false while nested or not locked).
  bool TookLock() const { return m_tookLock; }

 private:
  friend CToDoList& LockToDoList(CToDoListHandle& handle);

  CToDoListContainer& m_container;
  bool m_tookLock = false;
};

// Takes the lock for the calling thread (waiting without a time-out while
// another thread holds it) unless this thread holds it already, and returns
// the list. The handle's destruction releases what it took.
CToDoList& LockToDoList(CToDoListHandle& handle);

}  // namespace taruvo
