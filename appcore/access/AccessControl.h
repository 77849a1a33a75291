// Starting, stopping and timing accesses on the user-interface thread: one
// gate that refuses a new access while one runs or while a long store
// operation is active (a dialog that holds the timer back stops only the
// timer access); the preparation of
// StartAccess (rolled back when the thread refuses); the deferred -A access;
// the timer check; the stop; and the abort and bounded join when the program
// quits during an access.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ctime>
#include <string>
#include <vector>

#include "appcore/IdleFlags.h"
#include "appcore/access/AccessPreparation.h"
#include "appcore/access/AccessStarter.h"
#include "appcore/access/AccessThread.h"
#include "appcore/instance/CommandLine.h"

namespace taruvo {

// Told when an access asked for by the user cannot start.
inline constexpr char16_t kAccessRefusedMessage[] = u"アクセスを開始できません。";

class AccessControl {
 public:
  AccessControl(AccessThread& thread, AccessPreparation& preparation, TimerSchedule& schedule, IdleFlags& flags)
      : m_thread(thread), m_preparation(preparation), m_schedule(schedule), m_flags(flags) {}

  // The gate: whether a new access may start now.
  [[nodiscard]] bool CanStart() const;
  // Whether a later start's access request is taken from the instance
  // registry now: it waits in the registry while an access runs and while
  // the Access dialog is visible.
  [[nodiscard]] bool TakesHandedOverRequests() const;
  bool Running() const { return m_running; }
  bool StopRequested() const { return m_stopRequested; }
  const std::vector<uint32_t>& Accounts() const { return m_accounts; }

  // Starts an access. Refused (false, nothing changed) when the gate says
  // no, and rolled back when the thread refuses; a refusal of an access the
  // user asked for (not a timer access) is told.
  [[nodiscard]] bool StartAccess(const AccessStartRequest& request, std::time_t now);
  // The access the -A switch asked for, once the message loop runs.
  void RunDeferredAccess(const AccessOptions& options, std::time_t now);
  // The status window's end handling: the access has ended; its mail waits
  // for the next idle pass.
  void OnAccessFinished();
  // After the stop dialog's OK ("強制的に中止" sets force).
  void Stop(bool force);
  // Quitting during an access: aborts it and waits at most timeout for its
  // thread. True when no access runs any more.
  [[nodiscard]] bool AbortForQuit(std::chrono::milliseconds timeout);

  // The main frame's one-second timer.
  void OnTimerTick(std::time_t now);
  void SetStartupComplete(bool complete) { m_startupComplete = complete; }
  void SetAccessPending(bool pending) { m_accessPending = pending; }
  void SetAccessDialogVisible(bool visible) { m_accessDialogVisible = visible; }
  bool AccessDialogVisible() const { return m_accessDialogVisible; }
  // Told right before the thread starts (it takes the settings then), and
  // once it has started, before anything it posts can run (the status
  // window resets and shows).
  void SetBeforeStart(std::function<void(const AccessStartRequest&)> hook) { m_beforeStart = std::move(hook); }
  void SetStarted(std::function<void(const AccessStartRequest&)> hook) { m_started = std::move(hook); }
  // Told at the end of every access, on the user-interface thread, with
  // whether the user stopped it (the hand-over: reservations, saving).
  void SetAfterAccess(std::function<void(bool stopped)> hook) { m_afterAccess = std::move(hook); }
  // Told once an access has started: the mail windows switch to the browse
  // mode their customisation keeps for accesses, when it asks for one.
  void SetBrowseModeSwitch(std::function<void()> hook) { m_browseModeSwitch = std::move(hook); }
  // Told when an access the user asked for (not a timer access) is refused:
  // the program shows kAccessRefusedMessage.
  void SetRefused(std::function<void()> hook) { m_refused = std::move(hook); }
  // Told when a timer access is about to start (the timer suspended
  // meanwhile):
  // an Access dialog that exists but is hidden is destroyed, so that the
  // next Access command opens a fresh one.
  void SetDropHiddenAccessDialog(std::function<void()> hook) { m_dropHiddenDialog = std::move(hook); }
  int TimerSuspendCount() const { return m_timerSuspend; }

  // Held around every modal dialog that changes what an access uses: the
  // timer access does not start while one is open.
  class CTimerDisabler {
   public:
    explicit CTimerDisabler(AccessControl& control) : m_control(control) { ++m_control.m_timerSuspend; }
    virtual ~CTimerDisabler() { --m_control.m_timerSuspend; }
    CTimerDisabler(const CTimerDisabler&) = delete;
    CTimerDisabler& operator=(const CTimerDisabler&) = delete;

   private:
    AccessControl& m_control;
  };

 private:
  void StartTimerAccess(std::time_t now);

  AccessThread& m_thread;
  AccessPreparation& m_preparation;
  TimerSchedule& m_schedule;
  IdleFlags& m_flags;
  std::function<void(const AccessStartRequest&)> m_beforeStart;
  std::function<void(const AccessStartRequest&)> m_started;
  std::function<void(bool)> m_afterAccess;
  std::function<void()> m_browseModeSwitch;
  std::function<void()> m_refused;
  std::function<void()> m_dropHiddenDialog;

  bool m_running = false;
  bool m_stopRequested = false;
  bool m_reservations = false;
  std::vector<uint32_t> m_accounts;
  int m_timerSuspend = 0;
  bool m_startupComplete = false;
  bool m_accessPending = false;
  bool m_accessDialogVisible = false;
  // The first tick always counts as a new minute.
  std::time_t m_lastTick = 0;
  bool m_haveTicked = false;
};

// Access requests of the command line and of later starts, started through
// the access control with exactly their options.
class AccessControlStarter final : public AccessStarter {
 public:
  explicit AccessControlStarter(AccessControl& control) : m_control(control) {}
  void StartAccess(const AccessRequest& request) override;

 private:
  AccessControl& m_control;
};

}  // namespace taruvo
