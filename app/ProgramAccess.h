// The access of the running program: the status window, the access thread
// over the loaded accounts and server-mail lists, the gate that starts it,
// and the hand-over when it has ended (reservations finished, everything
// saved, the received mail imported at the next idle pass). Built once
// start-up has loaded the lists; the access windows not built yet (the
// Access dialog, the timer dialog) still come from WaitingAccessWindows.
#pragma once

#include <filesystem>
#include <memory>

#include "app/core/AccessControl.h"
#include "app/core/AccessWindows.h"
#include "app/core/CAutoPilotThread.h"
#include "app/core/ListsAccessPreparation.h"
#include "app/core/waiting/WaitingAccessWindows.h"
#include "transfer/ui/CAutoPilotStatusWindow.h"

namespace taruvo {

class AppContext;
class CMainFrame;
class CTaruvoApp;
class CTimerData;
class IdleQueue;
class TimerSchedule;

class ProgramAccess final : public AccessWindows {
 public:
  ProgramAccess(AppContext& context, CTaruvoApp& app, CTimerData& timerData, TimerSchedule& schedule);
  ~ProgramAccess() override;

  // The main frame and idle queue the end of an access reaches.
  void Attach(CMainFrame& frame, IdleQueue& idle);

  AccessControl& Control() { return m_control; }
  CAutoPilotThread& Thread() { return m_thread; }
  CAutoPilotStatusWindow& StatusWindow() { return m_window; }
  // The to-do list's side of the access.
  AccessReservations& Reservations() { return m_reservations; }
  // Code 36: the access last chosen in the Access dialog (its defaults from
  // the settings until that dialog exists).
  void StartDefaultAccess();

  // AccessWindows: the status window's commands are real; the dialogs wait.
  void ShowAccessDialog() override;
  void RunTimerDialog() override { m_waitingWindows.RunTimerDialog(); }
  bool SaveTimerSchedule() override { return m_waitingWindows.SaveTimerSchedule(); }
  void ShowStatusWindow() override { m_window.ShowAndRaise(); }
  void QueueStatusRefreshAfterStop() override { m_window.RefreshAfterStop(); }

 private:
  void OnStarted(const AccessStartRequest& request);
  void AfterAccess(bool stopped);

  AppContext& m_context;
  CTaruvoApp& m_app;
  WaitingAccessWindows m_waitingWindows;
  AccessReservations& m_reservations;
  std::unique_ptr<DialUpConnection> m_dialUp;
  CAutoPilotStatusWindow m_window;
  CAutoPilotThread m_thread;
  ListsAccessPreparation m_preparation;
  AccessControl m_control;
  CMainFrame* m_frame = nullptr;
  IdleQueue* m_idle = nullptr;
};

}  // namespace taruvo
