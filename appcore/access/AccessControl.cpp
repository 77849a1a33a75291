// The access gate, the access start with its roll-back, and the timer.
#include "appcore/access/AccessControl.h"

#include "store/services/LongOperation.h"

namespace taruvo {

namespace {

// Hour × 60 + minute in local time; -1 when the time cannot be converted.
int LocalMinuteOfDay(std::time_t time) {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return -1;
  return local.tm_hour * 60 + local.tm_min;
}

}  // namespace

bool AccessControl::CanStart() const { return !m_running && !LongOperationScope::Active(); }

bool AccessControl::TakesHandedOverRequests() const { return !m_running && !m_accessDialogVisible; }

bool AccessControl::StartAccess(const AccessStartRequest& request, std::time_t now) {
  if (!CanStart()) {
    if (!request.timer && m_refused) m_refused();
    return false;
  }
  m_accounts = m_preparation.ChooseAccounts(request.accounts);
  // The two lists are locked one after the other, never together.
  if (request.reservations) m_preparation.MarkReservations(m_accounts, true);
  m_preparation.ReevaluateServerMail(m_accounts, now, request.reservations);
  const bool wasReservations = m_reservations;
  const bool wasStopRequested = m_stopRequested;
  m_reservations = request.reservations;
  m_stopRequested = false;
  m_running = true;
  const bool wasTodoChanged = m_flags.todoChanged.exchange(true);
  if (m_beforeStart) m_beforeStart(request);
  if (!m_thread.Start(request, m_accounts, [this] { OnAccessFinished(); })) {
    // Nothing is left half-started: every mark and flag goes back.
    if (request.reservations) m_preparation.MarkReservations(m_accounts, false);
    m_running = false;
    m_reservations = wasReservations;
    m_stopRequested = wasStopRequested;
    m_flags.todoChanged = wasTodoChanged;
    m_accounts.clear();
    if (!request.timer && m_refused) m_refused();
    return false;
  }
  if (m_started) m_started(request);
  // Only a start that holds switches the mode, so a refusal has nothing of
  // it to give back.
  if (m_browseModeSwitch) m_browseModeSwitch();
  if (request.quitAfter) m_flags.quitAfterAccess = true;
  return true;
}

void AccessControl::RunDeferredAccess(const AccessOptions& options, std::time_t now) {
  m_accessPending = false;
  if (m_running || (!options.receive && !options.reservations)) return;
  if (options.timer) m_preparation.ReleaseTimerHolds();
  AccessStartRequest request;
  request.receive = options.receive;
  request.reservations = options.reservations;
  request.clearNew = options.clearNewMarks;
  request.hangUp = options.hangUp;
  request.timer = options.timer;
  request.quitAfter = options.quitAfter;
  (void)StartAccess(request, now);
}

void AccessControl::OnAccessFinished() {
  if (m_afterAccess) m_afterAccess(m_stopRequested);
  // Cleared only now: nothing may start before the hand-over is done.
  m_running = false;
  m_flags.importPending = true;
}

void AccessControl::Stop(bool force) {
  if (!m_running) return;
  m_stopRequested = true;
  m_thread.Stop(force);
}

bool AccessControl::AbortForQuit(std::chrono::milliseconds timeout) {
  if (!m_running) return true;
  Stop(true);
  if (!m_thread.Join(timeout)) return false;
  m_running = false;
  return true;
}

void AccessControl::OnTimerTick(std::time_t now) {
  if (!m_startupComplete) return;
  const bool eligible = m_schedule.Enabled() && CanStart() && m_timerSuspend == 0 && !m_accessPending &&
                        !m_accessDialogVisible && !m_flags.importPending;
  if (eligible) {
    // A tick counts when its hour or minute differs from the last tick's,
    // whichever way the clock went: a clock set back runs the minute it
    // lands on once, never the minutes it went over.
    const int minute = LocalMinuteOfDay(now);
    const int lastMinute = m_haveTicked ? LocalMinuteOfDay(m_lastTick) : -1;
    if (minute >= 0 && minute != lastMinute && m_schedule.IsDue(minute)) {
      // No second timer access while the dialog goes and this one starts.
      const CTimerDisabler hold(*this);
      if (m_dropHiddenDialog) m_dropHiddenDialog();
      StartTimerAccess(now);
    }
  }
  // Minutes that could not be tested are not caught up later.
  m_lastTick = now;
  m_haveTicked = true;
}

void AccessControl::StartTimerAccess(std::time_t now) {
  if (m_running) return;
  std::optional<std::vector<uint32_t>> accounts;
  if (m_schedule.UsesListedAccounts()) accounts = m_preparation.TimerAccounts();
  m_preparation.ReleaseTimerHolds();
  if (m_schedule.Once()) m_schedule.Disable();
  AccessStartRequest request;
  request.receive = m_schedule.Mail();
  request.reservations = m_schedule.ToDo();
  request.clearNew = m_schedule.ClearNew();
  request.hangUp = true;
  request.timer = true;
  request.accounts = std::move(accounts);
  (void)StartAccess(request, now);
}

void AccessControlStarter::StartAccess(const AccessRequest& request) {
  AccessStartRequest start;
  start.receive = request.options.receive;
  start.reservations = request.options.reservations;
  start.clearNew = request.options.clearNewMarks;
  start.hangUp = request.options.hangUp;
  start.timer = request.options.timer;
  start.parameter = request.parameter;
  start.quitAfter = request.options.quitAfter;
  (void)m_control.StartAccess(start, std::time(nullptr));
}

}  // namespace taruvo
