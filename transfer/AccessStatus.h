// The status window's side of an access as the access thread reaches it:
// the reporting every protocol step uses, and what only the thread itself
// tells (dial-up state, the dial-up controls, the end of the access). The
// window implements it by posting each call to the user-interface thread,
// so nothing here waits for that thread.
#pragma once

#include "transfer/AccessContext.h"

namespace taruvo {

class AccessStatus : public AccessReport {
 public:
  // Dialling started (true) or ended (false).
  virtual void SetDialState(bool dialling) = 0;
  // Shows or hides the "hang up after the access" check box.
  virtual void ShowDialUpControls(bool show) = 0;
  // The user's current "hang up after the access" choice; any thread.
  virtual bool HangUpCheck() const = 0;
  // The thread's last act: the access has ended (the window's end line and
  // hand-over).
  virtual void AccessEnded() = 0;
};

}  // namespace taruvo
