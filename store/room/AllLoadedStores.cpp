// The walks over the loaded stores and the clearing of new marks.
#include "store/room/AllLoadedStores.h"

#include <functional>
#include <utility>

#include "platform/outcome/Outcome.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/room/CTArticleData.h"
#include "store/registry/RoomRegistry.h"
#include "store/services/MailboxTreeService.h"
#include "store/services/StoreClock.h"

namespace taruvo {

namespace {

bool g_recountRequested = false;
bool g_browseRestart = false;

// The hint after a walk's change: the marks or the display changed.
constexpr int64_t kWalkHint = -3;

size_t ForEachLoadedStore(const std::function<void(CTArticleData&)>& work) {
  size_t done = 0;
  LoadedObjectPosition position = GetFirstLoadedObjectPosition();
  while (position != kNoLoadedObject) {
    CDemmandLoadHandle handle;
    auto* store = static_cast<CTArticleData*>(handle.AttachNext(position, &CTArticleData::kRuntimeClass));
    if (store == nullptr) break;
    if (handle.Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
      work(*store);
      ++done;
      handle.Unlock(kWalkHint);
    }
    (void)handle.Release();
  }
  return done;
}

}  // namespace

void ClearNewMarks(int64_t seconds, bool restartBrowsing) {
  SetTimeClearNew(seconds);
  // The mailboxes of the tree: the receiving mailbox (in no tree) keeps
  // its count until its store is recounted. Without a tree, the rooms the
  // tree would list.
  if (CRoomInfoArray* registry = CurrentRoomRegistry(); registry != nullptr) {
    const auto clear = [](CRoomInfo& room) { room.counts[static_cast<size_t>(RoomCount::New)] = 0; };
    if (const MailboxTree* tree = CurrentMailboxTree()) {
      registry->ForEachRoomInTree(*tree, clear);
    } else {
      for (size_t i = 0; i < registry->size(); ++i) {
        if ((*registry)[i].temporary == 0) clear((*registry)[i]);
      }
    }
  }
  g_recountRequested = true;
  if (restartBrowsing) g_browseRestart = true;
}

bool TakeRecountRequest() { return std::exchange(g_recountRequested, false); }
bool TakeBrowseRestartRequest() { return std::exchange(g_browseRestart, false); }

size_t RecountAllLoadedMarks() {
  return ForEachLoadedStore([](CTArticleData& store) { store.RecountMarks(); });
}

size_t InvalidateAllDisplayInfo() {
  return ForEachLoadedStore([](CTArticleData& store) { store.InvalidateDisplayInfo(); });
}

}  // namespace taruvo
