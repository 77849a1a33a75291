// The browse-history slot of the store; with no history installed there is
// nothing for removed articles to leave.
#include "store/services/BrowseHistoryRemoval.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

class NoBrowseHistory final : public BrowseHistoryRemoval {
 public:
  void RemoveArticles(uint32_t, std::span<const uint32_t>) override {}
};

ProcessService<BrowseHistoryRemoval>& BrowseHistoryRemovalSlot() {
  static NoBrowseHistory none;
  static ProcessService<BrowseHistoryRemoval> slot(none);
  return slot;
}

}  // namespace

BrowseHistoryRemoval& CurrentBrowseHistoryRemoval() { return BrowseHistoryRemovalSlot().Current(); }

BrowseHistoryRemoval* SetBrowseHistoryRemoval(BrowseHistoryRemoval* removal) {
  return BrowseHistoryRemovalSlot().Install(removal);
}

}  // namespace taruvo
