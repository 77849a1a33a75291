// The mailbox tree as a sort run sees it: a destination mailbox the run
// created gets its node at the end of the root, and the control center
// hears of it at the next idle pass.
#pragma once

#include <cstdint>

#include "appcore/mailboxtree/CSelectorData.h"
#include "sort/sorter/SortMailboxTree.h"
#include "store/registry/RoomRegistry.h"

namespace taruvo {

class SelectorSortTree final : public SortMailboxTree {
 public:
  explicit SelectorSortTree(CSelectorData& tree) : m_tree(tree) {}
  bool AddRoom(uint32_t roomId) override { return m_tree.AddRoomNode(roomId); }
  void NotifyMailboxesChanged() override { NoteRoomsChanged(); }

 private:
  CSelectorData& m_tree;
};

}  // namespace taruvo
