// The file maintenance's services in the running program.
#include "app/wiring/MaintenanceServices.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "app/mailboxes/MailboxOrder.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/ProgramWindows.h"
#include "appcore/TCCNotify.h"
#include "store/registry/CRoomInfo.h"
#include "store/services/StoreClock.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "ui/controlcenter/CTCCDialog.h"

namespace taruvo {

// Supplies the file maintenance with its view of the program: the rooms in tree order, the open
// windows, the clock and the settings. MakeFileMaintenanceServices builds the steps as lambdas
// over core and windows, which must outlive them; TidyServerLists and ClearCachePending also stand
// alone for other callers.
void TidyServerLists(CTaruvoApp& app) {
  CAccountArray* accounts = app.Accounts();
  // With no accounts the test below would be false for every id, so the clean-up is not begun at
  // all.
  if (app.ServerMailLists() == nullptr || accounts == nullptr || accounts->Accounts.empty()) return;
  CReceiveMailListsHandle lists(*app.ServerMailLists());
  CleanUpServerHeaderFiles(lists.Lock(), [accounts](std::uint32_t id) { return accounts->FindById(id) != nullptr; });
}

std::function<void()> ClearCachePending(AppContext& context) {
  return [&context] {
    // A flag already 0 returns here, without writing the settings.
    if (context.Settings().UCacheInitializePending == 0) return;
    // Cleared before the save so that the file gets the 0. If the save fails, the flag stays 0 in
    // memory for this run.
    context.Settings().UCacheInitializePending = 0;
    if (!context.SaveSettingsNow()) std::fprintf(stderr, "taruvo: SETTING.DAT could not be written\n");
  };
}

FileMaintenanceServices MakeFileMaintenanceServices(ProgramCore& core, ProgramWindows& windows, QWidget* mainWindow) {
  FileMaintenanceServices services;
  CTaruvoApp& app = core.app;
  AppContext& context = core.context;
  services.mainWindow = mainWindow;
  services.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
  services.timeClearNew = [&context] { return context.Settings().TimeClearNew; };
  FileMaintenanceSteps& steps = services.steps;
  steps.rooms = [&app] {
    CRoomInfoArray* rooms = app.Rooms();
    // No room list counts as no mailboxes, so the steps get an empty list instead of null.
    return rooms == nullptr ? std::vector<CRoomInfo*>{} : MailboxesInTreeOrder(*rooms);
  };
  MailWindows& mailWindows = windows.mailWindows;
  steps.windowOpen = [&mailWindows](const CRoomInfo& room) { return mailWindows.FindWindow(room.id) != nullptr; };
  steps.tidyServerLists = [&app] { TidyServerLists(app); };
  steps.setTimeClearNew = [&context](int64_t seconds) {
    // The time goes both into the settings and to the store's own setter, to keep the two equal;
    // nothing is saved to disk here.
    context.Settings().TimeClearNew = seconds;
    SetTimeClearNew(seconds);
  };
  steps.notifyMarksChanged = [] { NotifyControlCenter(kTCCArticleFlags, kTCCFlagAny); };
  steps.clearCachePending = ClearCachePending(context);
  return services;
}

}  // namespace taruvo
