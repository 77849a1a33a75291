// The slot of the mailbox tree a sort run adds its new mailboxes to; with no
// tree installed the rooms stay in the registry alone.
#include "sort/sorter/SortMailboxTree.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

class NoSortMailboxTree final : public SortMailboxTree {
 public:
  bool AddRoom(uint32_t) override { return false; }
  void NotifyMailboxesChanged() override {}
};

ProcessService<SortMailboxTree>& SortMailboxTreeSlot() {
  static NoSortMailboxTree none;
  static ProcessService<SortMailboxTree> slot(none);
  return slot;
}

}  // namespace

SortMailboxTree& CurrentSortMailboxTree() { return SortMailboxTreeSlot().Current(); }
SortMailboxTree* SetSortMailboxTree(SortMailboxTree* tree) { return SortMailboxTreeSlot().Install(tree); }

}  // namespace taruvo
