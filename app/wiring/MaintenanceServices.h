// What the file maintenance and the start-up conversions ask of the running
// program: the rooms in mailbox-tree order, the mail windows, the tidying of
// the server lists, the clear-new moment and the durable pending mark of
// the cache phase.
#pragma once

#include <functional>

#include "migrate/ui/FileMaintenanceRun.h"

class QWidget;

namespace taruvo {

class AppContext;
class CTaruvoApp;
class ProgramCore;
class ProgramWindows;

// Drops the server lists of accounts that no longer exist and the stale
// files under INSVRHDRS/ (only against a loaded, non-empty account list:
// an empty one would drop every list).
void TidyServerLists(CTaruvoApp& app);

// Clears the pending mark of a broken-off cache phase, in the settings and
// on disk, once a cache phase ran to its end (file maintenance, import).
std::function<void()> ClearCachePending(AppContext& context);

FileMaintenanceServices MakeFileMaintenanceServices(ProgramCore& core, ProgramWindows& windows, QWidget* mainWindow);

}  // namespace taruvo
