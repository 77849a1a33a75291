// The to-do list, replies and the send dialog in the running program.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <QApplication>

#include "app/browsing/ProgramStoreNotices.h"
#include "app/frames/CMainFrame.h"
#include "app/wiring/Installers.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/ProgramWindows.h"
#include "app/wiring/RunParts.h"
#include "appcore/NotificationCodes.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "ui/controlcenter/CTCCDialog.h"

namespace taruvo {

// The drafts of the to-do list follow their files: again when UPLOAD/
// changed (the external editor's new mails first), the vanished ones once a
// second; a list whose save failed is written again.
Installation InstallComposition(RunParts& parts, ProgramCore& core, ProgramWindows& windows) {
  CTaruvoApp& app = core.app;
  ComposeWindows& compose = windows.compose;
  parts.idle.AddStep(5, [&app, &compose] {
    ProgramToDoList* toDo = app.ToDo();
    if (toDo == nullptr) return;
    const bool uploadChanged = IdleFlags::Take(app.Flags().uploadChanged);
    if (uploadChanged) compose.CheckEdited();
    const auto tick = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    toDo->IdleChecks(uploadChanged, static_cast<std::uint64_t>(tick.count()));
  });
  // The to-do page follows the list after the checks that may change it.
  parts.idle.AddStep(7, [&app] {
    if (IdleFlags::Take(app.Flags().todoChanged)) NotifyControlCenter(kTCCToDoChanged);
  });
  Installation installed;
  // The store's download reservations reach the to-do page through the
  // step above; a removal of articles reaches the room's mail windows.
  IdleDispatcher& idle = parts.idle;
  CMainFrame& frame = parts.frame;
  auto notices = std::make_shared<ProgramStoreNotices>(
      app.Flags(), [&idle] { idle.RequestPass(); },
      [&frame](std::uint32_t roomId) { frame.SendToChildFrames(kNotifyRoomStoreChanged, roomId); });
  installed.OnEnd([notices] {});
  installed.Slot(SetStoreNotices, static_cast<StoreNotices*>(notices.get()));
  // The page reads the lists the exit frees.
  ProgramToDoPage& page = parts.toDoPage;
  installed.OnEnd([&page] { page.Uninstall(); });
  installed.Slot(SetProgramReplies, &parts.replies);
  ProgramWhosWho& whosWho = parts.whosWho;
  whosWho.SetSendDialogs(&parts.sendDialogs);
  parts.sendDialogs.SetAddressBookPicker(
      [&whosWho](std::vector<ADDRESS_NAME>& picked) { return whosWho.Pick(picked, QApplication::activeModalWidget()); });
  return installed;
}

}  // namespace taruvo
