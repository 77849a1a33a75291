// Named points between the durable steps of the store's file updates (each
// write, sync and rename). Crash tests install a hook that kills the process
// at one of them and then check that nothing was lost; without a hook they
// cost one load of a pointer.
#pragma once

namespace taruvo {

using StoreKillPointHook = void (*)(const char* step);

// Calls the installed hook with the step's name.
void StoreKillPoint(const char* step);
// Installs a hook (null removes it) and returns the previous one.
StoreKillPointHook SetStoreKillPointHook(StoreKillPointHook hook);

}  // namespace taruvo
