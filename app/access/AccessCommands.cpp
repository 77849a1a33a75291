// The access commands of the application and the deferred -A access.
#include "app/access/AccessCommands.h"

#include <cstdio>

#include "app/frames/MainFrameHooks.h"
#include "appcore/IdleQueue.h"
#include "appcore/NotificationCodes.h"
#include "appcore/access/AccessControl.h"
#include "appcore/access/AccessWindows.h"

namespace taruvo {

AccessCommands::AccessCommands(AccessControl& access, AccessWindows& windows, TimerSchedule& schedule,
                               std::function<StopChoice()> askStop, std::function<std::time_t()> clock)
    : m_access(access),
      m_windows(windows),
      m_schedule(schedule),
      m_askStop(std::move(askStop)),
      m_clock(clock ? std::move(clock) : [] { return std::time(nullptr); }) {
  On(kAccess, [this] { m_windows.ShowAccessDialog(); },
     [this](CommandState& s) { s.enabled = !m_access.Running(); });
  On(kTimerAccess,
     [this] {
       m_windows.RunTimerDialog();
       // Written whatever the answer: the dialog stores its fields either way.
       if (!m_windows.SaveTimerSchedule()) std::fprintf(stderr, "taruvo: TIMER.DAT could not be written\n");
     },
     [this](CommandState& s) { s.checked = m_schedule.Enabled(); });
  On(kStopAutoPilot, [this] { Stop(); }, [this](CommandState& s) { s.enabled = m_access.Running(); });
  On(kAutoPilotStatus, [this] { m_windows.ShowStatusWindow(); });
}

void AccessCommands::Stop() {
  const StopChoice choice = m_askStop ? m_askStop() : StopChoice::kCancel;
  // The access may have ended while the dialog was open: then there is
  // nothing left to stop or to refresh.
  if (choice == StopChoice::kCancel || !m_access.Running()) return;
  m_access.Stop(choice == StopChoice::kByForce);
  m_windows.QueueStatusRefreshAfterStop();
}

void AccessCommands::HandleDeferredAccess(MainFrameHooks& hooks, const AccessOptions& options) {
  hooks.notificationHandlers[kNotifyDeferredAccess] = [this, options](const Notification&) -> std::int64_t {
    m_access.RunDeferredAccess(options, m_clock());
    return 0;
  };
}

void AccessCommands::QueueDeferredAccess(IdleQueue& queue, const CommandLineOptions& options) {
  if (!options.accessPending) return;
  queue.PostIdleMessage(CIdleMessage::kMainFrame, 0, kNotifyDeferredAccess, 0);
}

}  // namespace taruvo
