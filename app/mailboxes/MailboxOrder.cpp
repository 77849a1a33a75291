/*
 * Lists the registry's rooms by walking a tree object. MailboxTreeOrRegistry picks the installed
 * tree or builds an adapter whose walk is the room array itself, and MailboxesInTreeOrder hands
 * the result to the array's own listing.
 */
#include "app/mailboxes/MailboxOrder.h"

#include <functional>

#include "store/registry/CRoomInfoArray.h"
#include "store/services/MailboxTree.h"
#include "store/services/MailboxTreeService.h"

namespace taruvo {

namespace {

// Without the mailbox tree the registry's order stands for it.
class RegistryOrderTree final : public MailboxTree {
 public:
  explicit RegistryOrderTree(const CRoomInfoArray& rooms) : m_rooms(rooms) {}
  void ForEachMailbox(const std::function<void(uint32_t roomId)>& visit) const override {
    for (size_t i = 0; i < m_rooms.size(); ++i) {
      if (m_rooms[i].temporary == 0) visit(m_rooms[i].id);
    }
  }
  void AddRoom(uint32_t) override {}

 private:
  const CRoomInfoArray& m_rooms;
};

}  // namespace

const MailboxTree& MailboxTreeOrRegistry(const CRoomInfoArray& rooms, std::unique_ptr<MailboxTree>& registryOrder) {
  if (const MailboxTree* tree = CurrentMailboxTree()) return *tree;
  registryOrder = std::make_unique<RegistryOrderTree>(rooms);
  return *registryOrder;
}

std::vector<CRoomInfo*> MailboxesInTreeOrder(CRoomInfoArray& rooms) {
  // Declared outside the call so that an adapter lives through the walk; it stays null when a tree
  // is installed.
  std::unique_ptr<MailboxTree> registryOrder;
  std::vector<CRoomInfo*> list;
  rooms.ListRoomsInTreeOrder(MailboxTreeOrRegistry(rooms, registryOrder), list);
  return list;
}

}  // namespace taruvo
