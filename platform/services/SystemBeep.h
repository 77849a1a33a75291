// The system's default sound, played where an action is refused without a
// message (a mark code that cannot be set by hand, for instance). The
// application installs the desktop's beep; without one the beep is only
// counted, so core code and its tests never need a sound device.
#pragma once

#include <cstdint>

namespace taruvo {

class SystemBeep {
 public:
  virtual ~SystemBeep() = default;
  virtual void Beep() = 0;
};

// Plays the installed beep (any thread).
void MessageBeep();
// Installs a beep (null restores the counting fallback) and returns the previous one.
SystemBeep* SetSystemBeep(SystemBeep* beep);
// How many beeps went to the fallback because none was installed.
uint64_t UninstalledBeepCount();

}  // namespace taruvo
