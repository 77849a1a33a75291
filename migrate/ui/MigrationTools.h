// The import, export and maintenance commands of the main frame: the file
// maintenance, the migration wizard of the predecessor's logs and the import
// of another installation's logs.
#pragma once

#include <functional>

#include "migrate/MaintenanceTools.h"
#include "migrate/ui/CMigWizSheet.h"
#include "migrate/ui/FileMaintenanceRun.h"

namespace taruvo {

class MigrationTools final : public MaintenanceTools {
 public:
  // Both are asked at each run (the registry and the main window exist
  // only once start-up is done).
  MigrationTools(std::function<MigrationServices()> services, std::function<FileMaintenanceServices()> maintenance)
      : m_services(std::move(services)), m_maintenance(std::move(maintenance)) {}

  FileMaintenanceEnd RunFileMaintenance() override;
  void RunMigrationWizard() override;
  void RunTaruvoLogImport() override;

 private:
  std::function<MigrationServices()> m_services;
  std::function<FileMaintenanceServices()> m_maintenance;
};

}  // namespace taruvo
