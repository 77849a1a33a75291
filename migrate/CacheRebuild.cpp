// Checking and re-creating the rooms' Unicode caches.
#include "migrate/CacheRebuild.h"

#include <functional>

#include "platform/services/UserPrompt.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/registry/CRoomInfo.h"
#include "store/room/CMailArticleData.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "store/room/RoomStoreOpen.h"

namespace taruvo {

namespace {

// Nothing in particular changed for the views of the room.
constexpr int64_t kNoParticularChange = 0;

// Opens and locks the room, runs work on its store and gives the room back;
// what the store kept for the user goes to result.
void WithMailStore(const CRoomInfo& room, RoomScanResult& result, const std::function<void(CMailArticleData&)>& work) {
  std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(room);
  if (handle == nullptr) return;
  if (handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
    if (auto* store = dynamic_cast<CMailArticleData*>(handle->Object())) work(*store);
    handle->Unlock(kNoParticularChange);
  }
  if (CDemmandLoadObject* object = handle->Object()) {
    for (StoreReport& report : object->TakeReports()) result.reports.push_back(std::move(report));
  }
  if (Outcome released = handle->Release(); !released && !released.Error().text.empty()) {
    result.reports.push_back(StoreReport{released.Error(), UserPrompt::Kind::Error});
  }
}

}  // namespace

RoomScanResult RebuildUnicodeCaches(std::span<CRoomInfo* const> rooms, const CacheRebuildOptions& options,
                                    CacheRebuildProgress& progress) {
  RoomScanResult result;
  if (rooms.empty()) return result;
  progress.SetPhase(CacheRebuildProgress::Phase::Checking);
  for (CRoomInfo* room : rooms) {
    progress.PumpEvents();
    if (progress.Cancelled()) break;
    progress.SetRoomName(room->ShownName());
    WithMailStore(*room, result, [&](CMailArticleData& store) {
      if (options.discardFirst) (void)UnicodeCacheMaintenance(store).DiscardUnicodeCache(true);
      bool compactionUseful = false;
      uint64_t liveBytes = 0;
      (void)UnicodeCacheMaintenance(store).CheckUnicodeCache(true, progress, &compactionUseful, &liveBytes);
      if (progress.Cancelled() || !options.releaseSpace || !compactionUseful) return;
      progress.BeginSpaceRelease(liveBytes);
      (void)UnicodeCacheMaintenance(store).CompactUnicodeCache(progress);
      progress.EndSpaceRelease();
    });
  }
  if (!progress.Cancelled() && progress.withoutCache + progress.broken > 0) {
    progress.SetPhase(CacheRebuildProgress::Phase::Creating);
    for (CRoomInfo* room : rooms) {
      progress.PumpEvents();
      if (progress.Cancelled()) break;
      progress.SetRoomName(room->ShownName());
      WithMailStore(*room, result, [&](CMailArticleData& store) {
        // A room whose files cannot be opened is told before the next room's work.
        if (Outcome rebuilt = UnicodeCacheMaintenance(store).RebuildUnicodeCache(true, progress); !rebuilt) {
          ShowFailure(rebuilt.Error());
        }
      });
    }
  }
  progress.SetRoomName(std::nullopt);
  result.completed = !progress.Cancelled();
  if (result.completed && options.completedRun) options.completedRun();
  return result;
}

}  // namespace taruvo
