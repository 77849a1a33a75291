// Installing the migration subsystem and the start-up conversion.
#include "migrate/ui/PredecessorServices.h"

#include "foundation/ui/QtText.h"
#include "migrate/CacheRebuild.h"
#include "migrate/RoomScan.h"
#include "migrate/ui/CCreatingUnicodeCacheDialog.h"
#include "migrate/ui/CFileMaintainScanningDialog.h"
#include "migrate/ui/ScanWaitCursor.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Puts this object's decoders and questions in place as the current ones and restores the earlier
// ones on destruction, so it must outlive their use. The two room passes share one pattern: run
// under a progress dialog, collect reports, and show them once that dialog is gone.
PredecessorServices::PredecessorServices(std::function<QWidget*()> parent)
    : m_parent(parent), m_questions(std::move(parent)) {
  m_previousDecoders = SetOldMailDecoderSource(&m_decoders);
  m_previousQuestions = SetCurrentOldLogQuestions(&m_questions);
}

PredecessorServices::~PredecessorServices() {
  // Undone in the reverse order of the constructor.
  SetCurrentOldLogQuestions(m_previousQuestions);
  SetOldMailDecoderSource(m_previousDecoders);
}

void PredecessorServices::ConvertOldLogs(std::span<CRoomInfo* const> rooms, std::function<void()> afterRooms) {
  ScanWaitCursor waitCursor;
  if (rooms.empty()) return;
  RoomScanOptions options;
  options.afterRooms = std::move(afterRooms);
  RoomScanResult result;
  {
    // The inner block destroys the dialog before the failures are shown.
    CFileMaintainScanningDialog dialog(ToQString(kConvertOldLogsCaption), m_parent ? m_parent() : nullptr);
    // The scan's dialog takes over from the wait cursor.
    waitCursor.End();
    result = ScanRoomsForMaintenance(rooms, options, &dialog);
  }
  for (const StoreReport& report : result.reports) ShowFailure(report.failure, report.kind);
}

bool PredecessorServices::RebuildUnicodeCaches(std::span<CRoomInfo* const> rooms) {
  // No rooms counts as completed, and no dialog appears.
  if (rooms.empty()) return true;
  RoomScanResult result;
  {
    CCreatingUnicodeCacheDialog dialog(true, m_parent ? m_parent() : nullptr);
    result = taruvo::RebuildUnicodeCaches(rooms, CacheRebuildOptions{}, dialog);
  }
  for (const StoreReport& report : result.reports) ShowFailure(report.failure, report.kind);
  // Reports alone do not make this false; only the scan's own completed flag decides.
  return result.completed;
}

}  // namespace taruvo
