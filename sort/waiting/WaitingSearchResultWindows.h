// Stands in for the windows' side of the string search until the mail
// window and the control center exist: keeps every call. It is the
// installed default.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/WaitingNotice.h"
#include "sort/stringsearch/SearchResultWindows.h"

namespace taruvo {

class WaitingSearchResultWindows final : public SearchResultWindows {
 public:
  void HitsReset() override {
    NoteWaitingUse("WaitingSearchResultWindows");
    ++resets;
  }
  void ShowHits(uint32_t lastRoomId, int roomsVisited) override {
    NoteWaitingUse("WaitingSearchResultWindows");
    shown.emplace_back(lastRoomId, roomsVisited);
  }
  int resets = 0;
  std::vector<std::pair<uint32_t, int>> shown;
};

}  // namespace taruvo
