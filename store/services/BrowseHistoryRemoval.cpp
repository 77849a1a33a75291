// The browse-history slot of the store.
#include "store/services/BrowseHistoryRemoval.h"

#include "platform/ProcessService.h"

namespace taruvo {
namespace {

RecordingBrowseHistoryRemoval g_recording;
ProcessService<BrowseHistoryRemoval> g_removal{g_recording};

}  // namespace

BrowseHistoryRemoval& CurrentBrowseHistoryRemoval() { return g_removal.Current(); }

BrowseHistoryRemoval* SetBrowseHistoryRemoval(BrowseHistoryRemoval* removal) { return g_removal.Install(removal); }

}  // namespace taruvo
