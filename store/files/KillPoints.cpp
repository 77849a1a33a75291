// The kill-point hook of the crash tests.
#include "store/files/KillPoints.h"

#include <atomic>

namespace taruvo {
namespace {

std::atomic<StoreKillPointHook> g_hook{nullptr};

}  // namespace

void StoreKillPoint(const char* step) {
  if (const StoreKillPointHook hook = g_hook.load(std::memory_order_acquire); hook != nullptr) hook(step);
}

StoreKillPointHook SetStoreKillPointHook(StoreKillPointHook hook) { return g_hook.exchange(hook); }

}  // namespace taruvo
