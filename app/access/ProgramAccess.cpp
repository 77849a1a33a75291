// The running program's access.
#include "app/access/ProgramAccess.h"

#include <QLabel>
#include <chrono>
#include <cstdio>

#include "app/browsing/MoveSettings.h"
#include "appcore/IdleQueue.h"
#include "appcore/access/SendDraftReader.h"
#include "appcore/NotificationCodes.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "appcore/dialup/DialUpCredentials.h"
#include "appcore/dialup/NmcliDialUp.h"
#include "appcore/dialup/NmcliNetworkState.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "app/frames/CMainFrame.h"
#include "app/router/CommandRouter.h"
#include "foundation/ui/Sounds.h"
#include "platform/services/UiPost.h"
#include "platform/services/UserPrompt.h"
#include "transfer/CTimerData.h"
#include "transfer/ui/CAccessTimerDialog.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "appcore/TCCNotify.h"
#include "ui/settings/SettingsPlacementForm.h"

namespace taruvo {

// Ties the access to the running program: the constructor installs the callbacks through which the
// control, the thread and the status window reach the settings and the application. A start passes
// m_control, whose before-start hook gives m_thread its settings; OnStarted then prepares the
// status window, and AfterAccess finishes the reservations, saves and posts the end to the idle
// queue. The Access dialog feeds this path by leaving its choice in m_lastChoice. Members are
// built in declaration order, so the dial-up, the network state and the window exist before the
// thread that uses them. m_frame and m_idle stay null until Attach.
ProgramAccess::ProgramAccess(AppContext& context, CTaruvoApp& app, CTimerData& timerData, TimerSchedule& schedule)
    : m_context(context),
      m_app(app),
      m_timerData(timerData),
      m_reservations(app.ToDo()->Reservations()),
      m_dialUp(std::make_unique<NmcliDialUp>(NmcliDialUp::Options{
          "nmcli", std::chrono::seconds(120),
          [this](const std::u16string& text) {
            // The dial-up states come from the access thread.
            (void)PostToUi([this, text] { m_window.SetDialUpText(text); });
          }})),
      m_network(std::make_unique<NmcliNetworkState>()),
      m_window(*app.ErrorLog(), context.DataFolder() / "ERRORLOG.TXT"),
      m_thread(context.DataFolder(), *app.Accounts(), *app.ServerMailLists(), m_reservations, m_window, *m_dialUp,
               m_network.get()),
      m_preparation(*app.Accounts(), *app.ServerMailLists(), m_reservations, timerData),
      m_control(m_thread, m_preparation, schedule, app.Flags()) {
  m_control.SetRefused([] { CurrentPrompt().Message(kAccessRefusedMessage, UserPrompt::Kind::Warning); });
  m_window.stopRequested = [this] { return m_control.StopRequested(); };
  // Read when the window asks, not copied here, so a change of the setting during an access still
  // counts.
  m_window.closeWhenDone = [this] { return m_context.Settings().CloseAPSWindow != 0; };
  m_control.SetBeforeStart([this](const AccessStartRequest&) {
    // Built anew for each start, so settings changed since the last access take effect without a
    // new thread object.
    AccessRunSettings settings = AccessRunSettingsFrom(m_context.Settings(), m_context.Secrets());
    if (settings.autoDialUp) {
      // One user name and password per entry: the chosen entry's.
      DialCredentials credentials = ChooseDialCredentials(m_context.Settings(), m_context.Secrets());
      settings.dialUser = std::move(credentials.user);
      settings.dialPassword = std::move(credentials.password);
    }
    settings.send.readDraftHeader =
        SendDraftReader(m_app.GroupIndex(), m_context.Settings().KeepUserMessageId != 0, m_context.DataFolder());
    m_thread.SetSettings(std::move(settings));
  });
  m_control.SetStarted([this](const AccessStartRequest& request) { OnStarted(request); });
  m_control.SetAfterAccess([this](bool stopped) { AfterAccess(stopped); });
  // Only a hidden dialog is deleted. The QPointer turns null with it, so the next ShowAccessDialog
  // builds a new dialog instead of showing the old one.
  m_control.SetDropHiddenAccessDialog([this] {
    if (m_accessDialog && !m_accessDialog->isVisible()) delete m_accessDialog.data();
  });
  // The access clears the new marks as of its start; the loaded stores are
  // recounted at the next idle pass, and SaveAll keeps the time.
  m_thread.SetClearNew([](std::time_t now) { ClearNewMarksAndRestartBrowsing(static_cast<int64_t>(now)); });
  // The application keeps a plain pointer to m_control from here on, which the destructor has to
  // take back.
  m_app.SetAccessControl(&m_control);
  // Where the user left the status window; shown only when an access shows it.
  if (context.Settings().APSW.valid) {
    MoveWindowOnMonitor(&m_window, PlacementFromSettings(context.Settings().APSW));
  }
}

void ProgramAccess::RecordStatusWindowPlacement() {
  // A window never shown has no placement of the user's to keep.
  if (!m_window.testAttribute(Qt::WA_WState_Created)) return;
  m_context.Settings().APSW = PlacementToSettings(GetWindowPlacement(&m_window));
}

// The body runs before the members are destroyed, so the application lets go of m_control while it
// still exists.
ProgramAccess::~ProgramAccess() { m_app.SetAccessControl(nullptr); }

void ProgramAccess::Attach(CMainFrame& frame, IdleQueue& idle) {
  m_frame = &frame;
  m_idle = &idle;
  // Goes through the command router, so the status window's abort takes the same way as the stop
  // command. The hooks hold a reference to frame, which must live as long as they can be called.
  m_window.abort = [&frame] { frame.Router().Execute(kCmdStopAutoPilot); };
  m_window.setAccessPane = [&frame](const QString& text) { frame.AccessIndicator()->setText(text); };
}

void ProgramAccess::ShowAccessDialog() {
  if (m_accessDialog) {
    m_accessDialog->show();
    m_accessDialog->raise();
    m_accessDialog->activateWindow();
    return;
  }
  AppSettings& settings = m_context.Settings();
  const AccessDefaults defaults{settings.CDIMail, settings.CDIToDo, settings.CDIClearNew, settings.CDIHangup};
  CAccessDialog::Hooks hooks;
  hooks.publishPreview = [this](const AccessChoice* choice) {
    // Stored before the notice goes out, so whoever reads Preview() in answer to it gets the new
    // value. A null choice empties the preview.
    m_preview = choice ? std::optional<AccessChoice>(*choice) : std::nullopt;
    NotifyControlCenter(kTCCAccessState);
  };
  hooks.accessRunning = [this] { return m_control.Running(); };
  hooks.confirmStart = [this] { return !m_confirmStart || m_confirmStart(); };
  hooks.start = [this](const AccessChoice& choice) {
    // Kept before the notification is sent, as StartDefaultAccess builds its request from
    // m_lastChoice and not from the dialog.
    m_lastChoice = choice;
    m_control.SetAccessDialogVisible(false);
    if (m_frame) (void)SendNotification(m_frame, kNotifyStartDialogAccess);
  };
  hooks.makeDefault = [this](const AccessChoice& choice) {
    AppSettings& s = m_context.Settings();
    // Starts from the current values, so a flag that MakeAccessChoiceDefault leaves alone is
    // written back unchanged.
    AccessDefaults made{s.CDIMail, s.CDIToDo, s.CDIClearNew, s.CDIHangup};
    MakeAccessChoiceDefault(choice, made, *m_app.Accounts());
    s.CDIMail = made.mail;
    s.CDIToDo = made.toDo;
    s.CDIClearNew = made.clearNew;
    s.CDIHangup = made.hangUp;
  };
  // Copied as the dialog is built: a later SetDialUpSettings reaches only the next dialog, whereas
  // confirmStart looks up its function at each start.
  hooks.dialUpSettings = m_dialUpSettings;
  m_accessDialog = new CAccessDialog(InitialAccessChoice(defaults, *m_app.Accounts()), *m_app.Accounts(),
                                     settings.AutoDialUp != 0, std::move(hooks), m_frame);
  QObject::connect(m_accessDialog, &QObject::destroyed, [this] { m_control.SetAccessDialogVisible(false); });
  m_control.SetAccessDialogVisible(true);
  m_accessDialog->show();
  m_accessDialog->activateWindow();
}

void ProgramAccess::RefreshAccessDialog() {
  if (m_accessDialog) m_accessDialog->Refresh(m_context.Settings().AutoDialUp != 0);
}

void ProgramAccess::RunTimerDialog() {
  // The schedule keeps running while it is edited: the dialog changes it
  // only as its buttons store the entries.
  CAccessTimerDialog dialog(m_timerData, *m_app.Accounts(), m_frame);
  dialog.exec();
}

bool ProgramAccess::SaveTimerSchedule() { return m_timerData.Save(m_context.DataFolder()); }

void ProgramAccess::StartDefaultAccess() {
  // A request made during an access is dropped, not queued.
  if (m_control.Running()) return;
  const AppSettings& settings = m_context.Settings();
  AccessStartRequest request;
  // A choice made in the dialog outranks the settings for the rest of the run, even if they change
  // later. Only this branch names accounts; the other leaves request.accounts as constructed.
  if (m_lastChoice) {
    request.receive = m_lastChoice->receive;
    request.reservations = m_lastChoice->reservations;
    request.clearNew = m_lastChoice->clearNew;
    request.hangUp = m_lastChoice->hangUp;
    request.accounts = m_lastChoice->accounts;
  } else {
    request.receive = settings.CDIMail != 0;
    request.reservations = settings.CDIToDo != 0;
    request.clearNew = settings.CDIClearNew != 0;
    request.hangUp = settings.CDIHangup != 0;
  }
  (void)m_control.StartAccess(request, std::time(nullptr));
}

void ProgramAccess::OnStarted(const AccessStartRequest& request) {
  const AppSettings& settings = m_context.Settings();
  m_window.ApplyHangUpCheck(request.hangUp);
  m_window.ApplyDialUpControls(settings.AutoDialUp != 0);
  m_window.Reset();
  // Timed and other accesses have separate settings: with ShowAPSWindowOnTimer 0 and ShowAPSWindow
  // 1, only an access without the timer flag raises the window. A false value does not hide a
  // window that is already open.
  const bool show = request.timer ? settings.ShowAPSWindowOnTimer != 0 : settings.ShowAPSWindow != 0;
  if (show) m_window.ShowAndRaise();
}

void ProgramAccess::AfterAccess(bool stopped) {
  if (!stopped) m_app.Flags().roomsChanged = true;
  // Sent reservations past their time leave the list, the others leave the
  // access, and the holds until the access after next are released.
  m_reservations.FinishAccess();
  m_app.Flags().todoChanged = true;
  const AppSettings& s = m_context.Settings();
  SoundSettings sounds;
  sounds.beepOnAPEnd = s.BeepOnAPEnd != 0;
  sounds.beepOnNewMail = s.BeepOnNewMail != 0;
  sounds.waveFileAPEnd = s.WaveFileAPEnd;
  PlayAutopilotEndSound(sounds, m_window.NewMail());
  // NewMail and ErrorsInAccess must still describe this access, so the window may not be reset
  // before this point. New mail together with an error leaves the main frame where it is.
  if (m_frame != nullptr && m_window.NewMail() && !m_window.ErrorsInAccess() &&
      m_context.Settings().ForegroundOnNewMail != 0) {
    m_frame->raise();
    m_frame->activateWindow();
  }
  // Comes after FinishAccess so that the finished reservations are what gets saved. A failure is
  // only printed, and the end is still posted below.
  if (!m_app.SaveAll()) std::fprintf(stderr, "taruvo: the data could not be saved after the access\n");
  if (m_idle != nullptr) m_idle->PostIdleMessage(CIdleMessage::kAllChildFrames, 0, kNotifyAccessEnded, 0);
}

}  // namespace taruvo
