// The in-memory timer schedule.
#include "app/core/waiting/WaitingTimerSchedule.h"

#include <algorithm>

#include "foundation/WaitingNotice.h"

namespace taruvo {

// Answers timer queries from a switch and a list of minutes held in memory.
bool WaitingTimerSchedule::Enabled() const {
  NoteWaitingUse("WaitingTimerSchedule");
  return enabled;
}

bool WaitingTimerSchedule::IsDue(int minuteOfDay) const {
  NoteWaitingUse("WaitingTimerSchedule");
  // The binary search needs dueMinutes in ascending order; otherwise a due minute can be missed.
  return enabled && std::binary_search(dueMinutes.begin(), dueMinutes.end(), minuteOfDay);
}

}  // namespace taruvo
