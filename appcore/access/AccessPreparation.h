// What starting an access prepares in the lists the access thread reads:
// the accounts, the send reservations of the to-do list and the mails left
// on the servers, and the timer schedule. The program prepares over the
// loaded lists (ListsAccessPreparation) and reads the schedule through
// TimerDataSchedule; the gate's tests use recording doubles of both
// (tests/support/access/).
#pragma once

#include <ctime>
#include <optional>
#include <vector>

#include "appcore/access/AccessThread.h"

namespace taruvo {

class AccessPreparation {
 public:
  virtual ~AccessPreparation() = default;
  // The accounts of an access: the given ids that name an account, in
  // order, or the active accounts.
  virtual std::vector<uint32_t> ChooseAccounts(const std::optional<std::vector<uint32_t>>& ids) = 0;
  // Under the to-do lock: marks (or, for a refused start, unmarks) the
  // runnable send reservations of these accounts as taken into the access.
  virtual void MarkReservations(const std::vector<uint32_t>& accounts, bool taken) = 0;
  // Under the server-mail lock: every mail left on these accounts' servers
  // re-evaluates what this access does with it.
  virtual void ReevaluateServerMail(const std::vector<uint32_t>& accounts, std::time_t now, bool reservations) = 0;
  // Under the to-do lock: releases the holds waiting for the next timer access.
  virtual void ReleaseTimerHolds() = 0;
  // The ids of the timer schedule's accounts (by address, then by alias).
  virtual std::vector<uint32_t> TimerAccounts() = 0;
};

// The timer-access schedule (TIMER.DAT of the autopilot settings).
class TimerSchedule {
 public:
  virtual ~TimerSchedule() = default;
  virtual bool Enabled() const = 0;
  // Whether hour × 60 + minute is a due minute (never while disabled).
  virtual bool IsDue(int minuteOfDay) const = 0;
  // Type 0: one access, then the timer turns itself off.
  virtual bool Once() const = 0;
  virtual void Disable() = 0;
  // Whether the timer accesses use their listed accounts.
  virtual bool UsesListedAccounts() const = 0;
  // The options of a timer access: receive, carry out reservations, clear
  // the new marks.
  virtual bool Mail() const = 0;
  virtual bool ToDo() const = 0;
  virtual bool ClearNew() const = 0;
};

}  // namespace taruvo
