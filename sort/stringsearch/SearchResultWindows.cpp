// The slot of the windows' side of the string search; with no windows
// installed the hits are kept in the stores and shown nowhere.
#include "sort/stringsearch/SearchResultWindows.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

class NoSearchResultWindows final : public SearchResultWindows {
 public:
  void HitsReset() override {}
  void ShowHits(uint32_t, int) override {}
};

ProcessService<SearchResultWindows>& SearchResultWindowsSlot() {
  static NoSearchResultWindows none;
  static ProcessService<SearchResultWindows> slot(none);
  return slot;
}

}  // namespace

SearchResultWindows& CurrentSearchResultWindows() { return SearchResultWindowsSlot().Current(); }
SearchResultWindows* SetSearchResultWindows(SearchResultWindows* windows) {
  return SearchResultWindowsSlot().Install(windows);
}

}  // namespace taruvo
