// Stands in for the mailbox tree's side of a sort run until the tree
// exists: keeps each room it is asked to add (answering that no node was
// added) and counts the notices. It is the installed default.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/WaitingNotice.h"
#include "sort/sorter/SortMailboxTree.h"

namespace taruvo {

class WaitingSortMailboxTree final : public SortMailboxTree {
 public:
  bool AddRoom(uint32_t roomId) override {
    NoteWaitingUse("WaitingSortMailboxTree");
    addedRooms.push_back(roomId);
    return false;
  }
  void NotifyMailboxesChanged() override {
    NoteWaitingUse("WaitingSortMailboxTree");
    ++notices;
  }
  std::vector<uint32_t> addedRooms;
  int notices = 0;
};

}  // namespace taruvo
