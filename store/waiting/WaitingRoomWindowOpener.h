// Stands in for the mail windows' opener until the windows subsystem
// exists: records each request and opens nothing. It is the installed
// default, so a start-up that forgets the real opener is noticed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/registry/RoomWindowOpener.h"

namespace taruvo {

class WaitingRoomWindowOpener final : public RoomWindowOpener {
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

}  // namespace taruvo
