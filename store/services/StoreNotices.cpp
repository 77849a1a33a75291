// The installed notices of the mail store and their recorded stand-in.
#include "store/services/StoreNotices.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

RecordedStoreNotices g_recorded;
ProcessService<StoreNotices> g_notices{g_recorded};

}  // namespace

StoreNotices& CurrentStoreNotices() { return g_notices.Current(); }
StoreNotices* SetStoreNotices(StoreNotices* notices) { return g_notices.Install(notices); }

}  // namespace taruvo
