// The windows' side of the string search for tests of the search alone:
// keeps every call.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "sort/stringsearch/SearchResultWindows.h"

namespace taruvo::test {

class RecordingSearchResultWindows final : public SearchResultWindows {
 public:
  void HitsReset() override { ++resets; }
  void ShowHits(uint32_t lastRoomId, int roomsVisited) override { shown.emplace_back(lastRoomId, roomsVisited); }
  int resets = 0;
  std::vector<std::pair<uint32_t, int>> shown;
};

}  // namespace taruvo::test
