// What a sort run needs of the mailbox tree: a node for a destination
// mailbox it created, and the control center told (code 4) when one was
// added. Start-up installs the mailbox tree's; without it a new room gets
// no node.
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
// Installs a tree (null uninstalls it) and returns the previous one.
SortMailboxTree* SetSortMailboxTree(SortMailboxTree* tree);

}  // namespace taruvo
