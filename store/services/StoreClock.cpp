// The store's clock slot and the clear-new time.
#include "store/services/StoreClock.h"

#include <atomic>
#include <chrono>

#include "platform/services/ProcessService.h"

namespace taruvo {
namespace {

// Supplies the store's time through a replaceable clock that falls back to the system's, and keeps
// the clear-new time in a separate atomic.
class SystemClock final : public StoreClock {
 public:
  int64_t Now() override {
    // The cast drops the fraction: 12.9 seconds gives 12.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

SystemClock g_systemClock;
// Must stay below g_systemClock: it is constructed from it, and globals here initialise in order.
ProcessService<StoreClock> g_clock{g_systemClock};
std::atomic<int64_t> g_timeClearNew{0};

}  // namespace

int64_t StoreNow() { return g_clock.Current().Now(); }
StoreClock* SetStoreClock(StoreClock* clock) { return g_clock.Install(clock); }

int64_t TimeClearNew() { return g_timeClearNew.load(std::memory_order_relaxed); }
void SetTimeClearNew(int64_t seconds) { g_timeClearNew.store(seconds, std::memory_order_relaxed); }

}  // namespace taruvo
