// The import, export and maintenance subsystem as the application's commands
// run it: the file maintenance and the two imports of mail logs, each a
// modal run of its own.
#pragma once

namespace taruvo {

// How a file maintenance ended: its dialog cancelled (nothing done), the run
// broken off with its abort button, or every step done.
enum class FileMaintenanceEnd { kCancelled, kAborted, kCompleted };

class MaintenanceTools {
 public:
  virtual ~MaintenanceTools() = default;
  // Each belongs to the main frame.
  virtual FileMaintenanceEnd RunFileMaintenance() = 0;
  // The predecessor program's mail logs.
  virtual void RunMigrationWizard() = 0;
  // Another installation's mail logs.
  virtual void RunTaruvoLogImport() = 0;
};

}  // namespace taruvo
