// The stand-in maintenance and log imports.
#include "app/core/waiting/WaitingMaintenanceTools.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

void WaitingMaintenanceTools::Record(const char* run) {
  NoteWaitingUse("WaitingMaintenanceTools");
  m_runs.emplace_back(run);
}

std::unique_ptr<MaintenanceTools> MakeWaitingMaintenanceTools() { return std::make_unique<WaitingMaintenanceTools>(); }

}  // namespace taruvo
