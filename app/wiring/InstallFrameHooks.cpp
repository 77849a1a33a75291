// Later starts and the main frame's hooks in the running program.
#include <cstdio>

#include "app/frames/CMainFrame.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/frames/ExcessWindowCloser.h"
#include "app/frames/MailWindowCommandHost.h"
#include "app/frames/MailWindowOutput.h"
#include "app/instance/InstanceRegistry.h"
#include "app/instance/InstanceRequests.h"
#include "app/instance/InstanceServer.h"
#include "app/startup/ProgramStart.h"
#include "app/wiring/Installers.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/ProgramWindows.h"
#include "app/wiring/RunParts.h"
#include "appcore/NotificationCodes.h"
#include "appcore/mailboxtree/CSelectorData.h"
#include "appcore/startup/CTaruvoApp.h"
#include "foundation/ui/QtText.h"
#include "store/registry/CRoomInfo.h"

namespace taruvo {

namespace {

// A later start of the program raises the window, and its requests are
// taken at the next idle pass.
void ServeLaterStarts(InstanceServer& server, IdleDispatcher& idle, CMainFrame& frame,
                      const InstanceRequestHooks& hooks) {
  // Connects the main frame's hooks, the window session and later starts of the program to the
  // mail windows, the access and the idle queue. A later start's signal both asks for an idle pass
  // and brings the window up, and step 0 of the pass takes its requests. A wish to close excess
  // windows travels as an idle message to the frame, whose hook then works with nested idle
  // passes.
  QObject::connect(&server, &InstanceServer::raiseRequested, &idle, &IdleDispatcher::RequestPass);
  QObject::connect(&server, &InstanceServer::raiseRequested, &frame, [&frame] {
    // Clears the minimized bit alone: a frame that is both maximized and minimized comes back
    // maximized.
    frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
    frame.show();
    frame.raise();
    frame.activateWindow();
  });
  // The step keeps its own copy of hooks, since the caller passes a temporary that is gone once
  // this function returns.
  idle.AddStep(0, [&server, hooks] { TakeInstanceRequests(server, hooks); });
}

}  // namespace

Installation InstallFrameHooks(RunParts& parts, ProgramCore& core, ProgramWindows& windows,
                               InstanceRegistry& registry) {
  CMainFrame& frame = parts.frame;
  AccessControl& access = parts.access.Control();
  AppContext& context = core.context;
  // Without a server there are no connections and no step 0; the rest of the installation goes on
  // as usual.
  if (InstanceServer* server = registry.Server()) {
    ServeLaterStarts(*server, parts.idle, frame,
                     OwnerRequestHooks(context.Settings(), parts.sendDialogs, parts.accesses,
                                       [&access] { return !access.TakesHandedOverRequests(); }));
  }
  frame.Hooks().isAccessRunning = [&access] { return access.Running(); };
  Installation installed;
  installed.Slot(MailWindowCommandHost::InstallAccessControl, &access);
  installed.Slot(InstallOutputSettings, &context.Settings());
  MailWindows& mailWindows = windows.mailWindows;
  CTaruvoApp& app = core.app;
  frame.Hooks().openReceivingRoom = [&mailWindows, &app] { (void)mailWindows.OpenReceivingMailbox(app.Accounts()); };
  frame.Hooks().openRoomById = [&mailWindows](std::uint32_t id) { (void)mailWindows.OpenRoom(id); };
  frame.Hooks().openNewWindow = [&mailWindows](CTBrowserFrame& active) { (void)mailWindows.OpenNewWindow(active); };
  // ベストテン: the first ten mailboxes of the tree in display order.
  frame.Hooks().nthMailboxName = [&app](int n) -> std::optional<QString> {
    CSelectorData* selector = app.Selector();
    std::u16string name;
    // A missing selector and an n without a room both give nullopt; the selector is tested first
    // because the lookup goes through it.
    if (selector == nullptr || selector->GetNthRoom(static_cast<size_t>(n), name) == nullptr) return std::nullopt;
    return ToQString(name);
  };
  frame.Hooks().openNthMailbox = [&app, &mailWindows](int n) {
    CSelectorData* selector = app.Selector();
    std::u16string name;
    // The same lookup as nthMailboxName, so the room opened is the one named for that n. With no
    // selector or no such room nothing happens.
    if (CRoomInfo* room = selector ? selector->GetNthRoom(static_cast<size_t>(n), name) : nullptr) {
      (void)mailWindows.OpenRoom(room->id);
    }
  };
  // The folder is copied into the hook, the rest is held by reference. A failed write is told on
  // stderr alone, as the hook returns nothing.
  frame.Hooks().saveWorkspace = [&context, &mailWindows, dataFolder = core.dataFolder] {
    if (!context.Workspace().Save(dataFolder, mailWindows)) {
      std::fprintf(stderr, "taruvo: WORKSPAC.DAT could not be written\n");
    }
  };
  // The control center's own window counts toward the limit and closes for
  // it like a mail window (back into its bar).
  frame.Hooks().closeExcessWindows = [&context, &mailWindows, &windows, &idle = parts.idle,
                                      &queue = parts.idleQueue] {
    const RecordWindowLookup records([&mailWindows, &windows](std::uint32_t id) -> CWSData* {
      // The control center's id is answered from its own record before the mail windows are
      // searched; a mailbox without a window gives null.
      if (id == kControlCenterId) return &windows.controlCenterRecord;
      return mailWindows.FindWindow(id) ? mailWindows.StateOf(id) : nullptr;
    });
    // Asked for by an idle message, so from inside a pass.
    const auto idlePass = [&idle, &queue] { return idle.RunNestedPass() && queue.HasPending(); };
    mailWindows.CloseExcess([&] {
      (void)CloseExcessWindows(context.Workspace(), records, context.Settings().MaxWindows, idlePass);
    });
  };
  ProgramAccess& programAccess = parts.access;
  // The answer is 1 whatever StartDefaultAccess comes to.
  frame.Hooks().notificationHandlers[kNotifyStartDialogAccess] = [&programAccess](const Notification&) {
    programAccess.StartDefaultAccess();
    return std::int64_t{1};
  };
  IdleQueue& idleQueue = parts.idleQueue;
  // Posts instead of closing at once: the windows go when the delivery step of InstallIdleSteps
  // hands this code to the frame, not inside the caller.
  core.session.requestCloseExcess = [&idleQueue] {
    idleQueue.PostIdleMessage(CIdleMessage::kMainFrame, 0, kNotifyCloseExcessWindows, 0);
  };
  // This owner undoes the two slots alone. The hooks on the frame and the session stay set, so
  // what they refer to must live until their last call.
  return installed;
}

}  // namespace taruvo
