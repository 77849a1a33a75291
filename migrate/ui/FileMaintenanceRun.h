// The file maintenance command in the running program: dialog 500, then the
// room scan with its scanning dialog and the cache phase with the cache
// dialog, while the program is marked busy (commands and closing wait, only
// the progress dialogs take input). What the stores had to tell is shown at
// the end.
#pragma once

#include <cstdint>
#include <functional>

#include "migrate/FileMaintenance.h"
#include "migrate/MaintenanceTools.h"

class QWidget;

namespace taruvo {

struct FileMaintenanceServices {
  FileMaintenanceSteps steps;
  // The boundary the dialog's date starts from, and the clock it checks
  // against.
  std::function<int64_t()> timeClearNew;
  std::function<int64_t()> now;
  QWidget* mainWindow = nullptr;
  // Answers dialog 500 in place of the user (tests); unset: the dialog.
  std::function<bool(FileMaintenanceChoice&)> choose;
};

// Cancelled when dialog 500 was; aborted when the scan or the cache phase
// was broken off.
FileMaintenanceEnd RunFileMaintenance(const FileMaintenanceServices& services);

}  // namespace taruvo
