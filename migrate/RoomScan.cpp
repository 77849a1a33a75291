// Scanning the rooms one after the other.
#include "migrate/RoomScan.h"


#include "store/files/CDemmandLoadObject.h"
#include "store/registry/CRoomInfo.h"
#include "store/room/CTArticleData.h"
#include "store/room/LogCompaction.h"
#include "store/room/RoomStoreOpen.h"

namespace taruvo {

namespace {

// The whole view of the room may have changed.
constexpr int64_t kEverythingChanged = -1;

// Runs the requested steps on one room under a single exclusive lock. An index that does not open
// ends the visit at once; a store that is of another type or cannot be locked skips the steps, but
// its reports are still collected.
void ScanOneRoom(const CRoomInfo& room, const RoomScanOptions& options, RoomScanResult& result) {
  std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(room);
  if (handle == nullptr) return;
  auto* store = dynamic_cast<CTArticleData*>(handle->Object());
  if (store != nullptr && handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
    if (options.recountMarks) store->RecountMarks();
    // An unset windowOpen counts as no window, so the deletion then runs.
    if (options.autoDelete && !(options.windowOpen && options.windowOpen(room))) store->ApplyAutoDelete();
    if (options.freeSpace) (void)LogCompaction(*store).Compact(false, true);
    handle->Unlock(kEverythingChanged);
  }
  // Taken after the unlock and before the release, while the handle still gives access to the
  // object.
  if (CDemmandLoadObject* object = handle->Object()) {
    for (StoreReport& report : object->TakeReports()) result.reports.push_back(std::move(report));
  }
  // A failed release is reported only when its error carries a text.
  if (Outcome released = handle->Release(); !released && !released.Error().text.empty()) {
    result.reports.push_back(StoreReport{released.Error(), UserPrompt::Kind::Error});
  }
}

}  // namespace

RoomScanResult ScanRoomsForMaintenance(std::span<CRoomInfo* const> rooms, const RoomScanOptions& options,
                                       RoomScanProgress* progress) {
  RoomScanResult result;
  if (rooms.empty()) return result;
  size_t remaining = rooms.size();
  for (CRoomInfo* room : rooms) {
    if (progress != nullptr) {
      // Comes before the abort check because it lets pending window events run, so a stop
      // requested there still spares this room. Three rooms show 3, 2, 1.
      progress->SetRoom(room->ShownName(), remaining);
      if (progress->Aborted()) {
        result.completed = false;
        break;
      }
    }
    ScanOneRoom(*room, options, result);
    --remaining;
  }
  // Reached after an abort too, but not for an empty list, which returned above.
  if (options.afterRooms) options.afterRooms();
  return result;
}

}  // namespace taruvo
