// The user's request to stop a running operation: set on the user-interface
// thread (a cancel button or key), polled by the operation on any thread.
#pragma once

#include <atomic>

namespace taruvo {

class CancelFlag {
 public:
  void Request() noexcept { m_requested.store(true, std::memory_order_release); }
  void Clear() noexcept { m_requested.store(false, std::memory_order_release); }
  bool Requested() const noexcept { return m_requested.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> m_requested{false};
};

}  // namespace taruvo
