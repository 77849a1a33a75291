// The to-do page's services in the program.
#include "app/compose/ProgramToDoPage.h"

#include "app/access/ProgramAccess.h"
#include "app/compose/ComposeWindows.h"
#include "app/compose/ProgramComposeItemActions.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "foundation/settings/AppSettings.h"
#include "store/room/AllLoadedStores.h"
#include "ui/controlcenter/CTCCDialog.h"

namespace taruvo {

// Fills the service table, installs it and then tells the control center, in that order, so that
// the page finds the new services when it hears of the change. The callbacks hold references to
// all four arguments, which have to live until Uninstall.
ProgramToDoPage::ProgramToDoPage(AppContext& context, CTaruvoApp& app, ProgramAccess& access,
                                 ComposeWindows& compose) {
  ProgramToDoList* toDo = app.ToDo();
  AppSettings& settings = context.Settings();
  if (toDo != nullptr) {
    m_services.toDo = &toDo->Container();
    m_services.saves = &toDo->Saves();
    m_services.saveFailed = [toDo](const Failure& failure) { toDo->TellSaveFailure(failure); };
  }
  m_services.serverLists = app.ServerMailLists();
  m_services.accounts = app.Accounts();
  m_services.actions = &compose.Actions();
  // A resend asks the run kind as a reservation from the editor does.
  m_services.reservation = [&compose] { return compose.Reservation(); };
  // The settings are read at each call, so a changed value applies without a new installation.
  m_services.purge = [&settings] {
    return PurgeSettings{settings.DeleteToDoItem != 0, settings.ToDoItemDuration};
  };
  m_services.accessChoice = [&access]() -> std::optional<AccessChoice> { return access.Preview(); };
  m_services.runningAccess = [&access]() -> std::optional<std::vector<uint32_t>> {
    // No value means that no access is running, which the page can tell from a running one with an
    // empty account list.
    if (!access.Control().Running()) return std::nullopt;
    return access.Control().Accounts();
  };
  m_services.useExternalEditor = [&settings] { return settings.UseExternalEditor != 0; };
  m_services.activateComposeWindow = [&compose](const CToDoItem& item) {
    return compose.ActivateComposeWindowForItem(&item);
  };
  m_services.closeComposeWindow = [&compose](const CToDoItem& item) {
    return compose.CloseComposeWindowForItem(&item);
  };
  m_services.editDraft = [&compose](CSendMailToDoItem& item) { return compose.EditListedDraft(item); };
  m_services.invalidateDisplayInfo = [] { (void)InvalidateAllDisplayInfo(); };
  // The page gets the address of a member, so this object has to stay in place; copying is deleted
  // for the class.
  m_previous = SetToDoPageServices(&m_services);
  m_installed = true;
  NotifyControlCenter(kTCCToDoChanged);
}

ProgramToDoPage::~ProgramToDoPage() { Uninstall(); }

// May be called early and again by the destructor: the flag lets only the first call act. The
// former services go back in before the notice, so the page no longer reads this table when it
// rebuilds.
void ProgramToDoPage::Uninstall() {
  if (!m_installed) return;
  m_installed = false;
  (void)SetToDoPageServices(m_previous);
  NotifyControlCenter(kTCCToDoChanged);
}

}  // namespace taruvo
