// What the store needs of the browse history when articles leave a room:
// their entries must go, so that going back never lands on a removed
// article. The browse history (owned by the application) implements it when
// it exists; until then WaitingBrowseHistoryRemoval (store/waiting/) is the
// installed default.
#pragma once

#include <cstdint>
#include <span>

namespace taruvo {

class BrowseHistoryRemoval {
 public:
  virtual ~BrowseHistoryRemoval() = default;
  // The articles with these ids left the room.
  virtual void RemoveArticles(uint32_t roomId, std::span<const uint32_t> ids) = 0;
};

// The installed one (the waiting default while none is installed).
BrowseHistoryRemoval& CurrentBrowseHistoryRemoval();
// Installs one (null restores the default) and returns the previous one.
BrowseHistoryRemoval* SetBrowseHistoryRemoval(BrowseHistoryRemoval* removal);

}  // namespace taruvo
