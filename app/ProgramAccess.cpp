// The running program's access.
#include "app/ProgramAccess.h"

#include <QLabel>
#include <cstdio>

#include "app/CMainFrame.h"
#include "app/CommandRouter.h"
#include "app/core/AppContext.h"
#include "app/core/CTaruvoApp.h"
#include "app/core/IdleQueue.h"
#include "app/core/NotificationCodes.h"
#include "app/core/ProgramToDoList.h"
#include "transfer/CTimerData.h"

namespace taruvo {

// The order of the members in the class matters: the thread takes the reservations, the window and
// the dial-up, and the control takes the thread and the preparation, so each must be built before
// its user. The application's lists are dereferenced here and must already exist.
ProgramAccess::ProgramAccess(AppContext& context, CTaruvoApp& app, CTimerData& timerData, TimerSchedule& schedule)
    : m_context(context),
      m_app(app),
      m_reservations(app.ToDo()->Reservations()),
      m_dialUp(MakeWaitingDialUp()),
      m_window(*app.ErrorLog(), context.DataFolder() / "ERRORLOG.TXT"),
      m_thread(context.DataFolder(), *app.Accounts(), *app.ServerMailLists(), m_reservations, m_window, *m_dialUp),
      m_preparation(*app.Accounts(), *app.ServerMailLists(), m_reservations, timerData),
      m_control(m_thread, m_preparation, schedule, app.Flags()) {
  // The folder is copied into the callback, but the timer data is held by reference and must
  // outlive this object.
  m_waitingWindows.saveTimer = [&timerData, folder = context.DataFolder()] { return timerData.Save(folder); };
  m_window.stopRequested = [this] { return m_control.StopRequested(); };
  m_window.closeWhenDone = [this] { return m_context.Settings().CloseAPSWindow != 0; };
  // The settings are read anew for each start, so a change made between two accesses counts from
  // the next one.
  m_control.SetBeforeStart([this](const AccessStartRequest&) {
    m_thread.SetSettings(AccessRunSettingsFrom(m_context.Settings()));
  });
  m_control.SetStarted([this](const AccessStartRequest& request) { OnStarted(request); });
  m_control.SetAfterAccess([this](bool stopped) { AfterAccess(stopped); });
  m_thread.SetClearNew([](std::time_t) {
    // The new marks are cleared by the mail windows, not built yet.
    std::fprintf(stderr, "taruvo: an access asked to clear the new marks\n");
  });
  m_app.SetAccessControl(&m_control);
}

// This body runs before the members are destroyed, so the application lets go of the control while
// it still exists.
ProgramAccess::~ProgramAccess() { m_app.SetAccessControl(nullptr); }

// Until this is called both pointers are null, and AfterAccess then skips raising the frame and
// posting the notification. The callbacks hold the frame by reference.
void ProgramAccess::Attach(CMainFrame& frame, IdleQueue& idle) {
  m_frame = &frame;
  m_idle = &idle;
  m_window.abort = [&frame] { frame.Router().Execute(kCmdStopAutoPilot); };
  m_window.setAccessPane = [&frame](const QString& text) { frame.AccessIndicator()->setText(text); };
}

void ProgramAccess::ShowAccessDialog() {
  // Until the Access dialog exists, its command starts the access it would
  // start with its defaults.
  m_waitingWindows.ShowAccessDialog();
  StartDefaultAccess();
}

void ProgramAccess::StartDefaultAccess() {
  // A request during a running access is dropped, not queued.
  if (m_control.Running()) return;
  const AppSettings& settings = m_context.Settings();
  AccessStartRequest request;
  request.receive = settings.CDIMail != 0;
  request.reservations = settings.CDIToDo != 0;
  request.clearNew = settings.CDIClearNew != 0;
  request.hangUp = settings.CDIHangup != 0;
  (void)m_control.StartAccess(request, std::time(nullptr));
}

void ProgramAccess::OnStarted(const AccessStartRequest& request) {
  const AppSettings& settings = m_context.Settings();
  // A timer access ticks the hang-up box even when its request has hangUp false.
  m_window.ApplyHangUpCheck(request.hangUp || request.timer);
  m_window.ApplyDialUpControls(settings.AutoDialUp != 0);
  m_window.Reset();
  // Timer and manual accesses have separate settings for showing the window; when it stays hidden
  // it has been reset all the same.
  const bool show = request.timer ? settings.ShowAPSWindowOnTimer != 0 : settings.ShowAPSWindow != 0;
  if (show) m_window.ShowAndRaise();
}

void ProgramAccess::AfterAccess(bool stopped) {
  // A stopped access does not flag the rooms, while the to-do flag below is set either way because
  // the reservations are finished in both cases.
  if (!stopped) m_app.Flags().roomsChanged = true;
  // Sent reservations past their time leave the list, the others leave the
  // access, and the holds until the access after next are released.
  m_reservations.FinishAccess();
  m_app.Flags().todoChanged = true;
  // The frame comes forward only for new mail in an access without errors, and only when the
  // setting asks for it.
  if (m_frame != nullptr && m_window.NewMail() && !m_window.ErrorsInAccess() &&
      m_context.Settings().ForegroundOnNewMail != 0) {
    m_frame->raise();
    m_frame->activateWindow();
  }
  // Saving follows FinishAccess so that the finished reservations are what is written. A failure
  // is only reported, and the windows are still notified.
  if (!m_app.SaveAll()) std::fprintf(stderr, "taruvo: the data could not be saved after the access\n");
  if (m_idle != nullptr) m_idle->PostIdleMessage(CIdleMessage::kAllChildFrames, 0, kNotifyAccessEnded, 0);
}

}  // namespace taruvo
