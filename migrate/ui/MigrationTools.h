// The import, export and maintenance commands as far as they are built:
// the migration wizard of the predecessor's logs and the import of another
// installation's logs run for real; what is not built yet (the file
// maintenance) goes to the tools given for it.
#pragma once

#include <functional>

#include "app/core/MaintenanceTools.h"
#include "migrate/ui/CMigWizSheet.h"

namespace taruvo {

class MigrationTools final : public MaintenanceTools {
 public:
  // services: asked at each run (the registry and the main window exist
  // only once start-up is done). waiting: the rest.
  MigrationTools(std::function<MigrationServices()> services, MaintenanceTools& waiting)
      : m_services(std::move(services)), m_waiting(waiting) {}

  void RunFileMaintenance() override { m_waiting.RunFileMaintenance(); }
  void RunMigrationWizard() override;
  void RunTaruvoLogImport() override;

 private:
  std::function<MigrationServices()> m_services;
  MaintenanceTools& m_waiting;
};

}  // namespace taruvo
