// The to-do page's nodes and their pool.
#include "compose/ui/ToDoTreeNodes.h"

namespace taruvo {
namespace {

// Keeps detached tree nodes by key and hands each out at most once. Recycling moves ownership into
// the maps; the lookups release a node to the caller as a raw pointer, or make a new one when the
// key is absent.
template <class Map, class Key>
auto* TakeFromPool(Map& map, const Key& key) {
  auto found = map.find(key);
  if (found == map.end()) return static_cast<typename Map::mapped_type::element_type*>(nullptr);
  // Released before the erase, which would otherwise destroy the node being returned.
  auto* node = found->second.release();
  map.erase(found);
  return node;
}

}  // namespace

void CTDTRPool::RecycleDescendants(CSVTRNode& node) {
  while (node.ChildCount() > 0) {
    CSVTRNode* child = node.ChildAt(node.ChildCount() - 1);
    // Children go first, so the node is a leaf when it is pooled or deleted.
    RecycleDescendants(*child);
    child->Detach();
    if (auto* heading = dynamic_cast<CTDTRDummyNode*>(child)) {
      // A second node with the same key replaces and frees the first.
      m_headings[heading->key].reset(heading);
    } else if (auto* send = dynamic_cast<CTDTRPTDINode*>(child)) {
      m_reservations[send->itemId].reset(send);
    } else if (auto* server = dynamic_cast<CTDTRRMINode*>(child)) {
      m_server[{server->accountId, server->itemId, server->kind}].reset(server);
    } else {
      delete child;
    }
  }
}

CTDTRDummyNode* CTDTRPool::Heading(uint32_t key) {
  if (CTDTRDummyNode* node = TakeFromPool(m_headings, key)) return node;
  auto* made = new CTDTRDummyNode(key);
  // Only new headings get this state; a pooled one keeps what the user left.
  made->state = kToDoHeadingState;
  return made;
}

CTDTRPTDINode* CTDTRPool::Reservation(uint64_t itemId) {
  if (CTDTRPTDINode* node = TakeFromPool(m_reservations, itemId)) return node;
  return new CTDTRPTDINode(itemId);
}

CTDTRRMINode* CTDTRPool::ServerReservation(uint32_t account, uint64_t serverItem, uint32_t kind) {
  if (CTDTRRMINode* node = TakeFromPool(m_server, std::make_tuple(account, serverItem, kind))) return node;
  return new CTDTRRMINode(account, serverItem, kind);
}

}  // namespace taruvo
