// A test double of the timer-access schedule: kept in memory and read from
// no file (the program uses TimerDataSchedule over TIMER.DAT).
#pragma once

#include <algorithm>
#include <vector>

#include "appcore/access/AccessPreparation.h"

namespace taruvo::test {

class FakeTimerSchedule final : public TimerSchedule {
 public:
  bool enabled = false;
  bool once = false;
  bool listedAccounts = false;
  bool mail = true, toDo = true, clearNew = false;
  std::vector<int> dueMinutes;  // sorted, 0-1439

  bool Enabled() const override { return enabled; }
  bool IsDue(int minuteOfDay) const override {
    return enabled && std::binary_search(dueMinutes.begin(), dueMinutes.end(), minuteOfDay);
  }
  bool Once() const override { return once; }
  void Disable() override { enabled = false; }
  bool UsesListedAccounts() const override { return listedAccounts; }
  bool Mail() const override { return mail; }
  bool ToDo() const override { return toDo; }
  bool ClearNew() const override { return clearNew; }
};

}  // namespace taruvo::test
