// The installed windows of the string search, with the stand-in as default.
#include "sort/waiting/WaitingSearchResultWindows.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

WaitingSearchResultWindows g_waitingSearchWindows;
ProcessService<SearchResultWindows> g_searchWindows{g_waitingSearchWindows};

}  // namespace

SearchResultWindows& CurrentSearchResultWindows() { return g_searchWindows.Current(); }
SearchResultWindows* SetSearchResultWindows(SearchResultWindows* windows) {
  return g_searchWindows.Install(windows);
}

}  // namespace taruvo
