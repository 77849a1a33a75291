// The migration commands.
#include "migrate/ui/MigrationTools.h"

namespace taruvo {

void MigrationTools::RunMigrationWizard() {
  const MigrationServices services = m_services();
  (void)taruvo::RunMigrationWizard(services, services.mainWindow);
}

}  // namespace taruvo
