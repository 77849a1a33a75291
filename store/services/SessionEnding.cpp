// The session-ending flag.
#include "store/services/SessionEnding.h"

#include <atomic>

namespace taruvo {
namespace {

// One process-wide flag, atomic so threads can share it; relaxed order means setting it publishes
// no other data.
std::atomic<bool> g_sessionEnding{false};

}  // namespace

bool SessionEnding() { return g_sessionEnding.load(std::memory_order_relaxed); }
void SetSessionEnding(bool ending) { g_sessionEnding.store(ending, std::memory_order_relaxed); }

}  // namespace taruvo
