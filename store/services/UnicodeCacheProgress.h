// What the Unicode-cache check, rebuild and compaction report to their
// progress dialog, and how it stops them: counters, a byte count and a
// cancel request (the dialog sets it from its button).
#pragma once

#include <atomic>
#include <cstdint>

namespace taruvo {

class UnicodeCacheProgress {
 public:
  virtual ~UnicodeCacheProgress() = default;

  uint32_t checked = 0;
  uint32_t withoutCache = 0;
  uint32_t broken = 0;
  uint32_t notMime = 0;
  uint32_t created = 0;
  // Compaction: records dropped because they no longer read back whole.
  uint32_t dropped = 0;
  std::atomic<bool> cancel{false};

  bool Cancelled() const { return cancel.load(); }
  // Shows the counters (the dialog also lets pending window events through).
  virtual void UpdateCounters() {}
  // Compaction: bytes copied since the last call.
  virtual void AddProgress(uint64_t bytes) {}
};

}  // namespace taruvo
