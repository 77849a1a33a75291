// The process-wide beep slot.
#include "platform/services/SystemBeep.h"

#include <atomic>

#include "platform/services/ProcessService.h"

namespace taruvo {
namespace {

// Relaxed order is enough because no other data is published through the count, and fetch_add
// still loses no beep when threads call at once.
std::atomic<uint64_t> g_uninstalledBeeps{0};

class CountingBeep final : public SystemBeep {
 public:
  void Beep() override { g_uninstalledBeeps.fetch_add(1, std::memory_order_relaxed); }
};

// Defined before g_beep, which keeps a pointer to it.
CountingBeep g_countingBeep;
ProcessService<SystemBeep> g_beep{g_countingBeep};

}  // namespace

void MessageBeep() { g_beep.Current().Beep(); }

SystemBeep* SetSystemBeep(SystemBeep* beep) { return g_beep.Install(beep); }

uint64_t UninstalledBeepCount() { return g_uninstalledBeeps.load(std::memory_order_relaxed); }

}  // namespace taruvo
