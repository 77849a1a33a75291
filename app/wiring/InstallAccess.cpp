// The idle steps and the access of the running program.
#include <QMetaObject>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/frames/CMainFrame.h"
#include "app/router/CommandRouter.h"
#include "app/wiring/Installers.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/ProgramWindows.h"
#include "app/wiring/RunParts.h"
#include "appcore/NotificationCodes.h"
#include "appcore/access/AccessEndIdleSteps.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/AllLoadedStores.h"
#include "ui/controlcenter/CTCCDialog.h"

namespace taruvo {

Installation InstallIdleSteps(RunParts& parts) {
  CMainFrame& frame = parts.frame;
  parts.idle.SetDeliver([&frame](const CIdleMessage& message) {
    if (message.kind == CIdleMessage::kMainFrame) {
      (void)SendNotification(&frame, static_cast<std::uint32_t>(message.wParam), message.lParam);
    } else {
      frame.SendToChildFrames(static_cast<std::uint32_t>(message.wParam), message.lParam);
    }
  });
  parts.idle.AddStep(20, [&frame] { frame.Router().RefreshAll(); });
  return {};
}

// After the delivery of idle messages: an access asked to quit closes the
// frame once it has ended, a clear-new recounts the loaded marks, the mail
// an access received is taken into its rooms and everything saved, and a
// close the end of an access asked for is made.
Installation InstallAccess(RunParts& parts, ProgramCore& core, ProgramWindows& windows) {
  CMainFrame& frame = parts.frame;
  parts.access.Attach(frame, parts.idleQueue);
  AccessControl& access = parts.access.Control();
  AccessEndIdleSteps::Hooks hooks;
  hooks.accessRunning = [&access] { return access.Running(); };
  hooks.postClose = [&frame] { QMetaObject::invokeMethod(&frame, [&frame] { frame.close(); }, Qt::QueuedConnection); };
  hooks.takeRecountRequest = [] { return TakeRecountRequest(); };
  hooks.recountMarks = [] { (void)RecountAllLoadedMarks(); };
  hooks.importWaitingMail = [&core] { core.import.ImportWaitingMail(); };
  hooks.saveAll = [&core] { return core.app.SaveAll(); };
  hooks.saveFailed = [] { std::fprintf(stderr, "taruvo: the data could not be saved after the import\n"); };
  auto steps = std::make_shared<AccessEndIdleSteps>(core.app.Flags(), std::move(hooks));
  // Early in the pass, before the drafts and the idle messages; a change
  // the import or the recount of this pass makes is told in the next one.
  parts.idle.AddStep(4, [&frame, &flags = core.app.Flags()] {
    const bool byStore = TakeRoomsChanged();
    const bool byCommand = IdleFlags::Take(flags.roomsChanged);
    if (!byStore && !byCommand) return;
    NotifyControlCenter(kTCCRoomsChanged);
    frame.Router().RefreshAll();
  });
  parts.idle.AddStep(9, [steps] { steps->QuitAfterAccess(); });
  parts.idle.AddStep(10, [steps] { steps->RecountMarks(); });
  parts.idle.AddStep(11, [steps] { steps->ImportPending(); });
  parts.idle.AddStep(12, [steps] { steps->CloseRequested(); });
  // An access switches the mail windows to the browse mode kept for it.
  BrowseModes& browseModes = parts.browseModes;
  access.SetBrowseModeSwitch([&browseModes] { browseModes.ApplyModeSwitchOnAccess(); });
  Installation installed;
  ProgramMailboxTree& tree = windows.mailboxTree;
  tree.Attach(&access, &frame, &parts.idleQueue);
  installed.OnEnd([&tree] { tree.Attach(nullptr, nullptr, nullptr); });
  ComposeWindows& compose = windows.compose;
  parts.access.SetConfirmStart([&compose] { return compose.ConfirmAccessStart(); });
  return installed;
}

}  // namespace taruvo
