// The slot of the mail windows' opener; with no windows installed (the
// store alone) no window is shown.
#include "platform/services/ProcessService.h"
#include "store/registry/RoomWindowOpener.h"

namespace taruvo {

namespace {

class NoRoomWindows final : public RoomWindowOpener {
 public:
  bool OpenWindow(const CRoomInfo&, const std::filesystem::path&, bool) override { return false; }
};

ProcessService<RoomWindowOpener>& RoomWindowOpenerSlot() {
  static NoRoomWindows none;
  static ProcessService<RoomWindowOpener> slot(none);
  return slot;
}

}  // namespace

RoomWindowOpener& CurrentRoomWindowOpener() { return RoomWindowOpenerSlot().Current(); }

RoomWindowOpener* SetRoomWindowOpener(RoomWindowOpener* opener) { return RoomWindowOpenerSlot().Install(opener); }

}  // namespace taruvo
