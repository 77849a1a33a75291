// Where the mail window's article properties show the Unicode-cache check
// of the selected articles: a progress window with its check and repair
// phases and a cancel. The program installs its dialog; without one the
// check runs with no window.
#pragma once

#include <memory>

#include "store/services/UnicodeCacheProgress.h"

namespace taruvo {

// One shown window; it goes when destroyed.
class UnicodeCacheCheckWindow : public UnicodeCacheProgress {
 public:
  // The bad records found are rebuilt now.
  virtual void SetRepairPhase() = 0;
};

class UnicodeCacheCheckWindows {
 public:
  virtual ~UnicodeCacheCheckWindows() = default;
  // Shows a window in its check phase.
  virtual std::unique_ptr<UnicodeCacheCheckWindow> Open() = 0;
};

// The installed windows, or null; installing returns the previous.
UnicodeCacheCheckWindows* CurrentUnicodeCacheCheckWindows();
UnicodeCacheCheckWindows* SetUnicodeCacheCheckWindows(UnicodeCacheCheckWindows* windows);

}  // namespace taruvo
