// Opening a room's mail window through the installed opener.
#include "store/registry/RoomWindowOpener.h"

#include "store/registry/CRoomInfo.h"
#include "store/files/DataFolder.h"

namespace taruvo {

bool OpenRoomWindow(const CRoomInfo& room, bool withSound) {
  return CurrentRoomWindowOpener().OpenWindow(room, StoreFilePath(room.GetIndexPath()), withSound);
}

}  // namespace taruvo
