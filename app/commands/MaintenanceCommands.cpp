// Clearing the new marks, the maintenance and the log imports.
#include "app/commands/MaintenanceCommands.h"

#include <memory>

#include "app/browsing/MoveSettings.h"
#include "app/commands/ApplicationCommands.h"
#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "appcore/access/AccessControl.h"
#include "migrate/MaintenanceTools.h"
#include "platform/services/UserPrompt.h"
#include "transfer/AccountListEditor.h"

namespace taruvo {

namespace {

using MaintenanceHooksPtr = std::shared_ptr<const MaintenanceCommandHooks>;

bool MaintenanceAccessRunning(const MaintenanceCommandHooks& hooks) { return hooks.access != nullptr && hooks.access->Running(); }

// Runs work with the timer held, unless an access runs: then the refusal
// is told (with tell) or silent.
void WhileNoAccess(const MaintenanceCommandHooks& hooks, bool tell, const std::function<void()>& work) {
  if (MaintenanceAccessRunning(hooks)) {
    if (tell) CurrentPrompt().Message(kBusyWithAccessMessage, UserPrompt::Kind::Warning);
    return;
  }
  std::unique_ptr<AccessControl::CTimerDisabler> hold;
  if (hooks.access != nullptr) hold = std::make_unique<AccessControl::CTimerDisabler>(*hooks.access);
  work();
}

}  // namespace

void AddMaintenanceCommands(CommandTable& table, MaintenanceCommandHooks given) {
  const MaintenanceHooksPtr hooks = std::make_shared<const MaintenanceCommandHooks>(std::move(given));
  const auto idle = [hooks](CommandState& s) { s.enabled = !MaintenanceAccessRunning(*hooks); };
  table.On(
      kCmdClearNewMarks,
      [hooks] {
        WhileNoAccess(*hooks, false, [&] {
          if (!CurrentPrompt().OkCancel(kClearNewMarksQuestion)) return;
          // The loaded stores are recounted at the next idle pass; the next
          // "next article" of the new-article mode starts over from the
          // first mailbox, also after a restart.
          ClearNewMarksAndRestartBrowsing(hooks->now ? hooks->now() : std::time(nullptr));
        });
      },
      idle);
  table.On(
      kCmdMaintenance,
      [hooks] {
        WhileNoAccess(*hooks, false, [&] {
          const FileMaintenanceEnd end =
              hooks->tools != nullptr ? hooks->tools->RunFileMaintenance() : FileMaintenanceEnd::kCancelled;
          if (hooks->tellWindowsEnding) hooks->tellWindowsEnding();
          // The scan loaded, locked and wrote back every mailbox: a window
          // open on one reads it anew rather than trust what it held.
          if (end != FileMaintenanceEnd::kCancelled && hooks->showMailboxesAgain) hooks->showMailboxesAgain();
          SaveOrTellNotSaved(hooks->saveAll);
        });
      },
      idle);
  table.On(
      kCmdImportPredecessorLogs,
      [hooks] {
        WhileNoAccess(*hooks, true, [&] {
          if (hooks->tools != nullptr) hooks->tools->RunMigrationWizard();
        });
      },
      idle);
  table.On(
      kCmdImportTaruvoLogs,
      [hooks] {
        WhileNoAccess(*hooks, true, [&] {
          if (hooks->tools != nullptr) hooks->tools->RunTaruvoLogImport();
        });
      },
      idle);
}

}  // namespace taruvo
