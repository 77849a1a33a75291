// The slot of the store's notices; with no windows installed there is
// nobody to tell.
#include "store/services/StoreNotices.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

class NoStoreNoticeReceivers final : public StoreNotices {
 public:
  void ToDoChanged() override {}
  void ArticlesRemoving(uint32_t) override {}
};

ProcessService<StoreNotices>& StoreNoticesSlot() {
  static NoStoreNoticeReceivers none;
  static ProcessService<StoreNotices> slot(none);
  return slot;
}

}  // namespace

StoreNotices& CurrentStoreNotices() { return StoreNoticesSlot().Current(); }
StoreNotices* SetStoreNotices(StoreNotices* notices) { return StoreNoticesSlot().Install(notices); }

}  // namespace taruvo
