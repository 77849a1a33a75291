// The windows of the access (the Access dialog, the timer-access dialog and
// the autopilot status window) as the application's access commands use
// them; the program's are ProgramAccess (app/), the tests' a recording
// double (tests/support/access/).
#pragma once

namespace taruvo {

class AccessWindows {
 public:
  virtual ~AccessWindows() = default;
  // Shows the modeless Access dialog (creating it when there is none) and
  // gives it the focus.
  virtual void ShowAccessDialog() = 0;
  // Runs the timer-access dialog modally; the caller saves the schedule
  // afterwards, whatever the answer.
  virtual void RunTimerDialog() = 0;
  // Writes TIMER.DAT; false when it could not be written.
  [[nodiscard]] virtual bool SaveTimerSchedule() = 0;
  // Shows the status window and makes it the foreground window.
  virtual void ShowStatusWindow() = 0;
  // Code 220 for the status window: refresh after a stop.
  virtual void QueueStatusRefreshAfterStop() = 0;
};

}  // namespace taruvo
