// Flags that code anywhere (worker threads included) sets for the idle pass
// of the user-interface thread, which clears each before the work it starts.
#pragma once

#include <atomic>

namespace taruvo {

struct IdleFlags {
  std::atomic<bool> roomsChanged{false};
  std::atomic<bool> uploadChanged{true};  // the drafts are checked once at start
  std::atomic<bool> todoChanged{false};
  std::atomic<bool> quitAfterAccess{false};
  std::atomic<bool> marksToRecount{false};
  std::atomic<bool> importPending{false};
  std::atomic<bool> closeRequested{false};

  // Clears the flag and says whether it was set, in one step, so that a set
  // from another thread in between is never lost.
  static bool Take(std::atomic<bool>& flag) { return flag.exchange(false); }
};

}  // namespace taruvo
