// Stands in for the file maintenance until it is built (the program's
// MigrationTools runs the two imports of mail logs itself): records each
// run by name and changes nothing.
#pragma once

#include <string>
#include <vector>

#include "app/core/MaintenanceTools.h"

namespace taruvo {

class WaitingMaintenanceTools final : public MaintenanceTools {
 public:
  void RunFileMaintenance() override { Record("maintenance"); }
  void RunMigrationWizard() override { Record("predecessor logs"); }
  void RunTaruvoLogImport() override { Record("taruvo logs"); }
  const std::vector<std::string>& Runs() const { return m_runs; }

 private:
  void Record(const char* run);
  std::vector<std::string> m_runs;
};

}  // namespace taruvo
