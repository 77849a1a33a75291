// Opening a room's mail window (or bringing its open one to the front). The
// windows subsystem implements it; until then RecordingRoomWindowOpener is
// installed, which records each request and opens nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

class RecordingRoomWindowOpener final : public RoomWindowOpener {
 public:
  struct Request {
    uint32_t roomId = 0;
    std::u16string title;
    std::filesystem::path indexPath;
    bool withSound = false;
  };
  bool OpenWindow(const CRoomInfo& room, const std::filesystem::path& indexPath, bool withSound) override;
  std::vector<Request> requests;
};

// Asks the installed opener for the room's mail window (full index path
// <data folder>/LOG/L0000012.IDX).
bool OpenRoomWindow(const CRoomInfo& room, bool withSound);
// The installed opener (a recording one while none is installed).
RoomWindowOpener& CurrentRoomWindowOpener();
// Installs an opener (null restores the recording default) and returns the previous one.
RoomWindowOpener* SetRoomWindowOpener(RoomWindowOpener* opener);

}  // namespace taruvo
