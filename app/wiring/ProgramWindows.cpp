// The windows on rooms and drafts, wired to start-up and to each other.
#include "app/wiring/ProgramWindows.h"


#include "app/compose/ProgramComposeItemActions.h"
#include "app/frames/CMainFrame.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/wiring/ProgramCore.h"
#include "appcore/settings/FramesSettings.h"
#include "compose/ui/CToDoTree.h"
#include "store/registry/RoomWindowOpener.h"
#include "ui/controlcenter/CTCCDialog.h"

namespace taruvo {

ProgramWindows::ProgramWindows(ProgramCore& programCore)
    : core(programCore),
      mailboxTree(core.app, core.context),
      // Mail windows open on rooms from the start: the last run's come back
      // through them, and each one's use moves it to the workspace list's head.
      mailWindows([this]() { return core.MdiArea(); }, core.session, core.context.Settings(), core.dataFolder),
      startupSteps(mailWindows),
      compose([this]() { return core.MdiArea(); }, core.session, core.context.Settings(), core.app),
      uploadWatcher([this] {
        core.app.Flags().uploadChanged = true;
        if (requestIdlePass) requestIdlePass();
      }) {
  WireControlCenter();
  WireComposeWindows();
}

ControlCenter* ProgramWindows::EnsureControlCenter() {
  if (!m_controlCenterRecordRead) {
    m_controlCenterRecordRead = true;
    (void)controlCenterRecord.Load(core.context.Settings().TCCWSD);
  }
  if (!controlCenter && core.frontEnd.Frame()) {
    CMainFrame& main = core.Frame();
    controlCenter = std::make_unique<ControlCenter>(main, core.context.Settings(), core.session, controlCenterRecord);
    FramesSettings frames;
    // Without the file (or with a damaged one) the defaults.
    (void)LoadFramesSettings(core.dataFolder, frames);
    controlCenter->RestoreBarState(frames);
    main.FitFirstFrameToBar();
    controlCenter->AddApplicationCommands(main.Commands());
    main.Hooks().showControlCenter = [this] {
      if (controlCenter) controlCenter->Dialog().Show();
    };
    main.Hooks().saveControlCenterBar = [this](FramesSettings& saved) {
      if (controlCenter) controlCenter->SaveBarState(saved);
    };
  }
  return controlCenter.get();
}

// The control center is made with the main frame's first need of it, at the
// latest when start-up reopens the last windows.
void ProgramWindows::WireControlCenter() {
  (void)SetToDoPageMaker(MakeToDoTreePage);
  startupSteps.createControlCenterBar = [this] { (void)EnsureControlCenter(); };
  startupSteps.showControlCenter = [this] {
    if (ControlCenter* center = EnsureControlCenter()) center->Dialog().Show();
  };
  mailWindows.SetControlCenterRecord([this]() -> const CWSData* {
    (void)EnsureControlCenter();
    return &controlCenterRecord;
  });
  core.app.SetStartupSubsystems(&startupSteps);
}

// Drafts left open come back at start-up, UPLOAD/ is watched for the
// external editor's saves, and its drafts are settled at exit.
void ProgramWindows::WireComposeWindows() {
  startupSteps.resumeDrafts = [this](bool useExternalEditor) { compose.ResumeDraftsLeftOpen(useExternalEditor); };
  startupSteps.startUploadWatcher = [this](IdleFlags&) {
    uploadWatcher.Start(core.context.DataFolder() / "UPLOAD", core.context.Settings().PollFileUpdate != 0);
  };
  startupSteps.stopUploadWatcher = [this] { uploadWatcher.Stop(); };
  core.app.SetBeforeExitSave([this] { compose.AtExit(); });
  compose.saveSettings = [this] { return core.context.SaveSettingsNow(); };
  compose.Actions().showArticle = [this](std::uint32_t room, std::uint32_t article) {
    if (CTBrowserFrame* window = mailWindows.OpenRoom(room)) (void)window->ShowArticle(article);
  };
  core.session.moveToFront = [this](CWSData& record) { core.context.Workspace().MoveToFront(record.roomId); };
}

Installation InstallRoomWindowOpener(ProgramWindows& windows) {
  Installation installed;
  installed.Slot(SetRoomWindowOpener, static_cast<RoomWindowOpener*>(&windows.mailWindows));
  return installed;
}

}  // namespace taruvo
