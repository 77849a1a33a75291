// The migration and maintenance commands.
#include "migrate/ui/MigrationTools.h"

#include "migrate/ui/CTaruvoLogImportSheet.h"

namespace taruvo {

// Each command asks for its services anew and passes them to the free function of the same name;
// without the taruvo:: qualifier, the name would find the member itself.
FileMaintenanceEnd MigrationTools::RunFileMaintenance() { return taruvo::RunFileMaintenance(m_maintenance()); }

void MigrationTools::RunMigrationWizard() {
  const MigrationServices services = m_services();
  (void)taruvo::RunMigrationWizard(services, services.mainWindow);
}

void MigrationTools::RunTaruvoLogImport() {
  const MigrationServices services = m_services();
  taruvo::RunTaruvoLogImport(services, services.mainWindow);
}

}  // namespace taruvo
