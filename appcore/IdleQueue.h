// The queue of idle messages: notifications that code on any thread leaves
// for the main frame or for every child frame, delivered by the idle
// dispatcher on the user-interface thread at its next quiet moment.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace taruvo {

struct CIdleMessage {
  static constexpr std::int32_t kAllChildFrames = 0;
  static constexpr std::int32_t kMainFrame = 1;

  std::int32_t kind = 0;      // kAllChildFrames, kMainFrame; others are dropped
  std::uint32_t message = 0;  // the notification code travels in wParam
  std::uint64_t wParam = 0;
  std::uint64_t lParam = 0;
};

class IdleQueue {
 public:
  // Appends at the tail; callable from any thread. `wake`, when set, runs
  // after the message is queued so that a sleeping event loop looks again.
  void PostIdleMessage(std::int32_t kind, std::uint32_t message, std::uint64_t wParam,
                       std::uint64_t lParam);

  // Everything queued so far, oldest first, leaving the queue empty.
  std::deque<CIdleMessage> TakeAll();
  // The oldest message, taken off the queue; nothing when it is empty. The
  // delivery takes one at a time, so that messages queued while one is
  // delivered follow in the same pass, after those queued before them.
  std::optional<CIdleMessage> TakeFirst();
  // Drops what was never delivered (at exit).
  void Clear();

  bool HasPending() const { return m_pending.load(std::memory_order_acquire); }
  // Set once by the user-interface side before worker threads start.
  void SetWake(std::function<void()> wake) { m_wake = std::move(wake); }

 private:
  mutable std::mutex m_mutex;
  std::deque<CIdleMessage> m_queue;
  std::atomic<bool> m_pending{false};
  std::function<void()> m_wake;
};

}  // namespace taruvo
