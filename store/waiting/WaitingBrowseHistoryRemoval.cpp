// The browse-history slot of the store, with the stand-in as its default.
#include "store/waiting/WaitingBrowseHistoryRemoval.h"

#include "platform/ProcessService.h"

namespace taruvo {
namespace {

WaitingBrowseHistoryRemoval g_standInBrowseHistoryRemoval;
ProcessService<BrowseHistoryRemoval> g_removal{g_standInBrowseHistoryRemoval};

}  // namespace

BrowseHistoryRemoval& CurrentBrowseHistoryRemoval() { return g_removal.Current(); }

BrowseHistoryRemoval* SetBrowseHistoryRemoval(BrowseHistoryRemoval* removal) { return g_removal.Install(removal); }

}  // namespace taruvo
