// Stands in for the access windows of the transfer subsystem (the Access
// dialog, the timer-access dialog and the autopilot status window) until
// they are built: records each call and shows nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/access/AccessWindows.h"
#include "foundation/WaitingNotice.h"

namespace taruvo {

class WaitingAccessWindows final : public AccessWindows {
 public:
  void ShowAccessDialog() override { Record("access dialog"); }
  void RunTimerDialog() override { Record("timer dialog"); }
  bool SaveTimerSchedule() override {
    Record("save TIMER.DAT");
    return saveTimer ? saveTimer() : true;
  }
  void ShowStatusWindow() override { Record("status window"); }
  void QueueStatusRefreshAfterStop() override { Record("status refresh 220"); }

  // Writes TIMER.DAT for real when set (the schedule itself is built).
  std::function<bool()> saveTimer;
  std::vector<std::string> calls;

 private:
  void Record(const char* call) {
    NoteWaitingUse("WaitingAccessWindows");
    calls.emplace_back(call);
  }
};

}  // namespace taruvo
