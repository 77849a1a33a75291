// The access of the running program: the status window, the access thread
// over the loaded accounts and server-mail lists, the gate that starts it,
// and the hand-over when it has ended (reservations finished, everything
// saved, the received mail imported at the next idle pass), and the Access
// and timer-access dialogs. Built once start-up has loaded the lists.
#pragma once

#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "appcore/access/AccessControl.h"
#include "appcore/access/AccessWindows.h"
#include "appcore/access/CAutoPilotThread.h"
#include "appcore/access/ListsAccessPreparation.h"
#include "transfer/access/AccessChoice.h"
#include "transfer/ui/CAccessDialog.h"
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
  // Asked before the Access dialog starts an access (compose windows whose
  // reservation would not run); false keeps the dialog open.
  void SetConfirmStart(std::function<bool()> confirm) { m_confirmStart = std::move(confirm); }
  // The Access dialog's "ダイヤルアップ設定".
  void SetDialUpSettings(std::function<void()> open) { m_dialUpSettings = std::move(open); }
  // An open Access dialog follows changed dial-up settings.
  void RefreshAccessDialog();

  AccessControl& Control() { return m_control; }
  CAutoPilotThread& Thread() { return m_thread; }
  CAutoPilotStatusWindow& StatusWindow() { return m_window; }
  // The to-do list's side of the access.
  AccessReservations& Reservations() { return m_reservations; }
  // Code 36: the access last chosen in the Access dialog (the defaults of
  // the settings before the dialog was ever used).
  void StartDefaultAccess();
  // The status window's placement into the settings (APSW), once it has
  // been shown; SaveAll's first step.
  void RecordStatusWindowPlacement();
  // The open Access dialog's choice as the person has set it so far, while
  // the dialog is open; none while it is closed. The to-do page draws its
  // rows and gives its reasons against this alone.
  const std::optional<AccessChoice>& Preview() const { return m_preview; }

  // AccessWindows.
  void ShowAccessDialog() override;
  void RunTimerDialog() override;
  bool SaveTimerSchedule() override;
  void ShowStatusWindow() override { m_window.ShowAndRaise(); }
  void QueueStatusRefreshAfterStop() override { m_window.RefreshAfterStop(); }

 private:
  void OnStarted(const AccessStartRequest& request);
  void AfterAccess(bool stopped);

  AppContext& m_context;
  CTaruvoApp& m_app;
  CTimerData& m_timerData;
  QPointer<CAccessDialog> m_accessDialog;
  std::optional<AccessChoice> m_lastChoice;
  std::optional<AccessChoice> m_preview;
  AccessReservations& m_reservations;
  std::unique_ptr<DialUpConnection> m_dialUp;
  std::unique_ptr<NetworkState> m_network;
  CAutoPilotStatusWindow m_window;
  CAutoPilotThread m_thread;
  ListsAccessPreparation m_preparation;
  AccessControl m_control;
  CMainFrame* m_frame = nullptr;
  IdleQueue* m_idle = nullptr;
  std::function<bool()> m_confirmStart;
  std::function<void()> m_dialUpSettings;
};

}  // namespace taruvo
