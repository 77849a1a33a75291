// The installed notices of the mail store, with the stand-in as their default.
#include "store/waiting/WaitingStoreNotices.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

WaitingStoreNotices g_standInStoreNotices;
ProcessService<StoreNotices> g_notices{g_standInStoreNotices};

}  // namespace

StoreNotices& CurrentStoreNotices() { return g_notices.Current(); }
StoreNotices* SetStoreNotices(StoreNotices* notices) { return g_notices.Install(notices); }

}  // namespace taruvo
