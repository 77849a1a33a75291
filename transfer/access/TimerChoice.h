// What the timer-access dialog edits, taken from and stored into a
// schedule, and the checks a schedule passes before it may run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

class CAccountArray;
class CTimerData;

struct TimerChoice {
  bool mail = true;
  bool toDo = true;
  bool clearNew = false;
  bool listedAccounts = false;  // "ここで指定する"
  // The ticked account lines' addresses, in list order (TIMER.DAT names
  // accounts by address).
  std::vector<std::u16string> accounts;
  int32_t type = 2;  // 0 once, 1 listed times, 2 interval, -1 none chosen
  std::u16string time, timeList, timeFrom, timeTo, interval;
};

// The dialog's start from the schedule; `accounts` gives the lines an
// Account entry ticks (by address or alias).
TimerChoice TimerChoiceFrom(const CTimerData& schedule, const CAccountArray& accounts);
// Stores the choice into the schedule: TimerAccess = active, the texts with
// full-width ASCII and the ideographic space folded and the ends trimmed,
// Account only when the accounts are listed; then expands it.
void StoreTimerChoice(const TimerChoice& choice, bool active, CTimerData& schedule);
// Full-width ASCII and the ideographic space as ASCII, blanks trimmed.
std::u16string FoldTimeText(std::u16string_view text);

// The edit a failed check leaves the focus in.
enum class TimerField { none, timeList, interval };
struct TimerProblem {
  std::u16string message;
  TimerField field = TimerField::none;
};
// The first problem of the schedule, or nothing when it may run.
std::optional<TimerProblem> CheckTimerSchedule(const CTimerData& schedule);

}  // namespace taruvo
