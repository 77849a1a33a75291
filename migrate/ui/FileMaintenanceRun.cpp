// Running the file maintenance with its dialogs.
#include "migrate/ui/FileMaintenanceRun.h"

#include "foundation/ui/QtText.h"
#include "migrate/ui/CCreatingUnicodeCacheDialog.h"
#include "migrate/ui/CFileMaintainDialog.h"
#include "migrate/ui/CFileMaintainScanningDialog.h"
#include "migrate/ui/ScanWaitCursor.h"
#include "platform/services/UserPrompt.h"
#include "store/services/LongOperation.h"

namespace taruvo {

// Takes the user's choice, from the hook or else the dialog, and runs the maintenance steps with
// it under a busy mark and a wait cursor. The steps get two factories, so each progress dialog is
// made only when its phase asks for one. Store reports are shown last.
FileMaintenanceEnd RunFileMaintenance(const FileMaintenanceServices& services) {
  FileMaintenanceChoice choice;
  if (services.choose) {
    if (!services.choose(choice)) return FileMaintenanceEnd::kCancelled;
  } else {
    CFileMaintainDialog dialog(services.timeClearNew ? services.timeClearNew() : 0, services.now, services.mainWindow);
    if (dialog.exec() != QDialog::Accepted) return FileMaintenanceEnd::kCancelled;
    choice = dialog.Choice();
  }
  FileMaintenanceResult result;
  {
    // Events run between rooms: no command, no close and no access may
    // start meanwhile.
    const LongOperationScope busy;
    ScanWaitCursor waitCursor;
    result = RunFileMaintenanceSteps(
        choice, services.steps,
        [&] {
          // Made while the wait cursor still shows; the cursor ends only once the dialog exists.
          auto scanning =
              std::make_unique<CFileMaintainScanningDialog>(ToQString(kMaintenanceScanCaption), services.mainWindow);
          // The scan's dialog takes over from the wait cursor.
          waitCursor.End();
          return scanning;
        },
        [&services] { return std::make_unique<CCreatingUnicodeCacheDialog>(false, services.mainWindow); });
    // Does nothing if the factory above already ended the cursor; it matters when no scanning
    // dialog was made.
    waitCursor.End();
  }
  for (const StoreReport& report : result.reports) ShowFailure(report.failure, report.kind);
  // A cache phase that did not run does not count against completion.
  const bool completed = result.scanCompleted && (!result.cacheRan || result.cacheCompleted);
  return completed ? FileMaintenanceEnd::kCompleted : FileMaintenanceEnd::kAborted;
}

}  // namespace taruvo
