// Opening a room's mail window (or bringing its open one to the front). The
// program's mail windows implement it; without them no window is shown.
#pragma once

#include <filesystem>

namespace taruvo {

class CRoomInfo;

class RoomWindowOpener {
 public:
  virtual ~RoomWindowOpener() = default;
  // The mail window of the room whose index lies at indexPath (full path):
  // an open one is activated and brought into view, otherwise a new one
  // opens titled with the room's name; withSound plays the window-switch
  // sound. False when no window is shown.
  virtual bool OpenWindow(const CRoomInfo& room, const std::filesystem::path& indexPath, bool withSound) = 0;
};

// Asks the installed opener for the room's mail window (full index path
// <data folder>/LOG/L0000012.IDX).
bool OpenRoomWindow(const CRoomInfo& room, bool withSound);
// The installed opener (one that shows nothing while none is installed).
RoomWindowOpener& CurrentRoomWindowOpener();
// Installs an opener (null uninstalls it) and returns the previous one.
RoomWindowOpener* SetRoomWindowOpener(RoomWindowOpener* opener);

}  // namespace taruvo
