// The Accounts command and the account list of the first run.
#include "app/commands/AccountCommands.h"

#include <QTimer>

#include "app/mailboxes/ServerMailDialogs.h"
#include "appcore/access/AccessControl.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "appcore/settings/KeyringPresence.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "platform/services/UserPrompt.h"
#include "transfer/AccountListEditor.h"
#include "transfer/ui/CAccountDialog.h"

namespace taruvo {

// Does nothing without an account list. The callbacks refer to app, which must outlive the modal
// dialog.
void RunAccountList(CTaruvoApp& app, AppContext& context, std::function<bool()> accessRunning, QWidget* parent,
                    bool startWithAdd) {
  if (app.Accounts() == nullptr) return;
  ProgramToDoList* toDo = app.ToDo();
  AccountListServices services{context.DataFolder(), &context.Secrets(), app.ServerMailLists(),
                               [toDo] {
                                 if (toDo != nullptr) (void)toDo->DropDeletedAccountsFromToDoList();
                               },
                               std::move(accessRunning)};
  CAccountDialog::Options options;
  options.passwordsForRunOnly = PasswordsKeptForRunOnly(context.Secrets());
  options.showServerHeader = ShowServerMailHeader;
  options.invalidateDisplay = RefreshServerMailMarks;
  // Only raises flags on the application; nothing is refreshed from inside the dialog's call.
  options.notify = [&app](int kind) {
    if (kind == CAccountDialog::kNotifyToDo) app.Flags().todoChanged = true;
    if (kind == CAccountDialog::kNotifyRooms) app.Flags().roomsChanged = true;
  };
  CAccountDialog dialog(*app.Accounts(), std::move(services), options, parent);
  // The zero timer fires once exec runs its event loop, so OnAdd starts with the list already
  // running. The dialog as context drops the call if it is destroyed first.
  if (startWithAdd) QTimer::singleShot(0, &dialog, [&dialog] { dialog.OnAdd(); });
  (void)dialog.exec();
}

AccountCommands::AccountCommands(AccessControl& access, std::function<void()> runList, std::function<void()> afterList,
                                 CommandTarget* next)
    : m_access(access), m_runList(std::move(runList)), m_afterList(std::move(afterList)), m_next(next) {}

// Other ids go down the chain to the next target; at its end the answer is false.
bool AccountCommands::UpdateCommand(std::uint32_t id, CommandState& state) {
  if (id == kAccounts) return true;  // always offered: a refusal says why
  return m_next != nullptr && m_next->UpdateCommand(id, state);
}

void AccountCommands::RunCommand(std::uint32_t id) {
  if (id == kAccounts) {
    Run();
  } else if (m_next != nullptr) {
    m_next->RunCommand(id);
  }
}

// Both refusals come before the list opens and return early, so afterList is not run for them.
void AccountCommands::Run() {
  if (m_access.Running()) {
    CurrentPrompt().Message(kBusyWithAccessMessage, UserPrompt::Kind::Warning);
    return;
  }
  if (m_access.AccessDialogVisible()) {
    CurrentPrompt().Message(kAccessDialogOpenMessage, UserPrompt::Kind::Warning);
    return;
  }
  {
    // No access (by timer or any other way) starts while the list is open.
    AccessControl::CTimerDisabler hold(m_access);
    // The inner block ends the hold before afterList runs, so accesses are no longer held back by
    // it at that point; moving the call inside would change that.
    if (m_runList) m_runList();
  }
  if (m_afterList) m_afterList();
}

}  // namespace taruvo
