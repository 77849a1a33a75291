// What a sort run needs of the mailbox tree: a node for a destination
// mailbox it created, and the control center told (code 4) when one was
// added. The mailbox tree implements it when it exists; until then
// WaitingSortMailboxTree (sort/waiting/) records the rooms.
#pragma once

#include <cstdint>

namespace taruvo {

class SortMailboxTree {
 public:
  virtual ~SortMailboxTree() = default;
  // Gives the room a mailbox node unless it has one; true when one was added.
  virtual bool AddRoom(uint32_t roomId) = 0;
  // Tells the control center that mailboxes changed (code 4).
  virtual void NotifyMailboxesChanged() = 0;
};

SortMailboxTree& CurrentSortMailboxTree();
// Installs a tree (null restores the stand-in) and returns the previous one.
SortMailboxTree* SetSortMailboxTree(SortMailboxTree* tree);

}  // namespace taruvo
