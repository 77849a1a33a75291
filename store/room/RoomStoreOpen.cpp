// Opening a room's store through the demand-load list.
#include "store/room/RoomStoreOpen.h"

#include "store/room/CMailArticleData.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/files/StoreTexts.h"

namespace taruvo {

std::unique_ptr<CDemmandLoadHandle> OpenRoomIndexById(CRoomInfoArray& registry, uint32_t id,
                                                      CDemmandLoadHandle::ChangeCallback callback) {
  // No room from the registry means no handle is made, and the callback is dropped without being
  // passed on.
  const CRoomInfo* room = registry.GetRoom(id, true);
  return room ? OpenRoomIndex(*room, std::move(callback)) : nullptr;
}

std::unique_ptr<CDemmandLoadHandle> OpenRoomIndex(const CRoomInfo& room, CDemmandLoadHandle::ChangeCallback callback) {
  auto handle = std::make_unique<CDemmandLoadHandle>();
  // The handle is returned only once Open has given it a store; on failure it is destroyed here,
  // so a caller never holds an unopened one.
  if (handle->Open<CMailArticleData>(room.GetIndexPath(), StoreText::kIndexFile, std::move(callback)) == nullptr) {
    return nullptr;
  }
  return handle;
}

}  // namespace taruvo
