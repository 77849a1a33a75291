// The control center in the running program, and what the settings keep of
// the windows.
#include "app/frames/CMainFrame.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/wiring/Installers.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/ProgramWindows.h"
#include "app/wiring/RunParts.h"
#include "appcore/NotificationCodes.h"
#include "options/controlcenter/CEnableTreeDialog.h"
#include "ui/controlcenter/CTCCPropInfo.h"
#include "ui/controlcenter/ControlCenterServices.h"
#include "ui/reading/CHeaderViewerWnd.h"

namespace taruvo {

// Ties the control center to the settings and the mail windows. Before a settings save, a callback
// copies the current window state into the settings, so that the save writes it; the mark page's
// hooks reach a room's mail window and the child frames. The returned owner empties the services
// slot and removes the tree-view dialog.
Installation InstallControlCenter(RunParts& parts, ProgramCore& core, ProgramWindows& windows) {
  AppContext& context = core.context;
  CTCCWSData& record = windows.controlCenterRecord;
  WindowSession& session = core.session;
  ProgramAccess& access = parts.access;
  core.app.SetBeforeSettingsSave([&context, &record, &session, &access] {
    context.Settings().MDIMaximized = session.childrenMaximized ? 1 : 0;
    access.RecordStatusWindowPlacement();
    SaveHeaderViewerPlacement();
    // A record that is not valid leaves the TCCWSD already in the settings as it was.
    if (record.valid != 0) context.Settings().TCCWSD = record.Format();
  });
  (void)windows.EnsureControlCenter();
  CMainFrame& frame = parts.frame;
  parts.controlCenterServices.SetPropertiesSheet(context.Settings(), &frame);
  MailWindows& mailWindows = windows.mailWindows;
  parts.controlCenterServices.SetMarkPageHooks(
      [&mailWindows](std::uint32_t roomId) {
        // A room without an open mail window is passed over; none is opened for it.
        if (CTBrowserFrame* window = mailWindows.FindWindow(roomId)) (void)window->SelectNextArticle(false, false);
      },
      [&frame] { frame.SendToChildFrames(kNotifyMarksCleared); });
  Installation installed;
  installed.Slot(SetControlCenterServices, static_cast<ControlCenterServices*>(&parts.controlCenterServices));
  // The mailbox properties' tree-view choice is the options' dialog.
  CTCCPropInfo::InstallTreeViewDialog([](QWidget* parent, int initial) {
    CEnableTreeDialog dialog(initial, parent);
    // A dialog that was not accepted gives 0, not the initial choice.
    return dialog.exec() == QDialog::Accepted ? static_cast<int>(dialog.State()) : 0;
  });
  // Runs before the services slot is emptied, since the undo steps go last first.
  installed.OnEnd([] { CTCCPropInfo::InstallTreeViewDialog({}); });
  return installed;
}

}  // namespace taruvo
