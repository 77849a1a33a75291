// The mail-window opener slot and its recording default.
#include "store/registry/RoomWindowOpener.h"

#include "platform/ProcessService.h"
#include "store/registry/CRoomInfo.h"
#include "store/files/DataFolder.h"

namespace taruvo {
namespace {

// Routes requests for a room's mail window to the installed opener. The default one shows nothing:
// it appends each request to its list and answers false.
RecordingRoomWindowOpener g_recording;
ProcessService<RoomWindowOpener> g_opener{g_recording};

}  // namespace

bool RecordingRoomWindowOpener::OpenWindow(const CRoomInfo& room, const std::filesystem::path& indexPath,
                                           bool withSound) {
  requests.push_back(Request{room.id, room.name, indexPath, withSound});
  return false;
}

bool OpenRoomWindow(const CRoomInfo& room, bool withSound) {
  // GetIndexPath is relative to the data folder, as in LOG/L0000012.IDX; StoreFilePath makes the
  // full path that openers expect.
  return g_opener.Current().OpenWindow(room, StoreFilePath(room.GetIndexPath()), withSound);
}

RoomWindowOpener& CurrentRoomWindowOpener() { return g_opener.Current(); }

RoomWindowOpener* SetRoomWindowOpener(RoomWindowOpener* opener) { return g_opener.Install(opener); }

}  // namespace taruvo
