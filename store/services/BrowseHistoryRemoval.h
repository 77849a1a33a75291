// What the store needs of the browse history when articles leave a room:
// their entries must go, so that going back never lands on a removed
// article. The browse history (owned by the application) implements it and
// start-up installs it; without one, nothing happens.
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

// The installed one (one that does nothing while none is installed).
BrowseHistoryRemoval& CurrentBrowseHistoryRemoval();
// Installs one (null restores the one that does nothing) and returns the previous one.
BrowseHistoryRemoval* SetBrowseHistoryRemoval(BrowseHistoryRemoval* removal);

}  // namespace taruvo
