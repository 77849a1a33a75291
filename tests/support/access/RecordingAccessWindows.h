// A test double of the access windows (the Access dialog, the timer-access
// dialog and the autopilot status window) for the access-command tests:
// records each call and shows nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "appcore/access/AccessWindows.h"

namespace taruvo::test {

class RecordingAccessWindows final : public AccessWindows {
 public:
  void ShowAccessDialog() override { calls.emplace_back("access dialog"); }
  void RunTimerDialog() override { calls.emplace_back("timer dialog"); }
  bool SaveTimerSchedule() override {
    calls.emplace_back("save TIMER.DAT");
    return saveTimer ? saveTimer() : true;
  }
  void ShowStatusWindow() override { calls.emplace_back("status window"); }
  void QueueStatusRefreshAfterStop() override { calls.emplace_back("status refresh 220"); }

  // Writes TIMER.DAT for real when set.
  std::function<bool()> saveTimer;
  std::vector<std::string> calls;
};

}  // namespace taruvo::test
