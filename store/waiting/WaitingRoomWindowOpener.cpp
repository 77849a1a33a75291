// The recorded requests for mail windows, and the opener slot they are the
// default of.
#include "store/waiting/WaitingRoomWindowOpener.h"

#include "foundation/WaitingNotice.h"
#include "platform/ProcessService.h"
#include "store/registry/CRoomInfo.h"

namespace taruvo {

namespace {

WaitingRoomWindowOpener g_standInRoomWindowOpener;
ProcessService<RoomWindowOpener> g_opener{g_standInRoomWindowOpener};

}  // namespace

RoomWindowOpener& CurrentRoomWindowOpener() { return g_opener.Current(); }

RoomWindowOpener* SetRoomWindowOpener(RoomWindowOpener* opener) { return g_opener.Install(opener); }

bool WaitingRoomWindowOpener::OpenWindow(const CRoomInfo& room, const std::filesystem::path& indexPath,
                                         bool withSound) {
  NoteWaitingUse("WaitingRoomWindowOpener");
  requests.push_back(Request{room.id, room.name, indexPath, withSound});
  return false;
}

}  // namespace taruvo
