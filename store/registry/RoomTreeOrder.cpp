// The registry's rooms in the order of the mailbox tree.
#include "store/registry/CRoomInfoArray.h"
#include "store/services/MailboxTree.h"

namespace taruvo {

void CRoomInfoArray::AddRoomsToSelector(MailboxTree& tree) {
  for (const std::unique_ptr<CRoomInfo>& room : m_rooms) {
    if (room->temporary == 0) tree.AddNamedRoom(room->id, room->name);
  }
}

void CRoomInfoArray::ForEachRoomInTree(const MailboxTree& tree, const std::function<void(CRoomInfo& room)>& visit) {
  tree.ForEachMailbox([&](uint32_t roomId) {
    // GetRoom refuses 0 here by design: a node without an id names no room
    // and must not have one allocated for it on every walk.
    if (roomId == 0) return;
    if (CRoomInfo* room = GetRoom(roomId, true)) visit(*room);
  });
}

void CRoomInfoArray::ListRoomsInTreeOrder(const MailboxTree& tree, std::vector<CRoomInfo*>& rooms) {
  rooms.clear();
  ForEachRoomInTree(tree, [&rooms](CRoomInfo& room) { rooms.push_back(&room); });
}

}  // namespace taruvo
