// The migration subsystem in the running program: the predecessor's stored
// articles decode, its log readers ask through dialogs, and data of old
// versions is converted at start-up.
#include <cstdint>
#include <memory>

#include "app/frames/CMainFrame.h"
#include "app/mailboxes/MailboxOrder.h"
#include "app/wiring/Installers.h"
#include "app/wiring/MaintenanceServices.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/ProgramWindows.h"
#include "migrate/ui/PredecessorServices.h"

namespace taruvo {

Installation InstallMigration(ProgramCore& core, ProgramWindows& windows) {
  QtStartupFrontEnd& frontEnd = core.frontEnd;
  auto predecessor = std::make_shared<PredecessorServices>([&frontEnd]() -> QWidget* { return frontEnd.Frame(); });
  CTaruvoApp& app = core.app;
  PredecessorServices& services = *predecessor;
  windows.startupSteps.convertOldLogs = [&services, &app] {
    CRoomInfoArray* rooms = app.Rooms();
    if (rooms == nullptr) return;
    services.ConvertOldLogs(MailboxesInTreeOrder(*rooms), [&app] { TidyServerLists(app); });
  };
  windows.startupSteps.rebuildUnicodeCaches = [&services, &app] {
    CRoomInfoArray* rooms = app.Rooms();
    return rooms == nullptr || services.RebuildUnicodeCaches(MailboxesInTreeOrder(*rooms));
  };
  Installation installed;
  // The services (and the decoder source they installed) go with the owner.
  installed.OnEnd([predecessor] {});
  return installed;
}

}  // namespace taruvo
