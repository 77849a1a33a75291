// Tree page nodes and their pool.
#include "ui/controlcenter/SVTRNode.h"

#include <algorithm>

#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"

namespace taruvo {

// Keeps a tree whose links have two sides that must agree, a child's parent pointer and its
// parent's child list; SetParent and Detach change both together. Destroying a node takes it out
// of its parent and deletes everything below it. A page rebuild empties a parent into the pool,
// takes room nodes back by id and attaches them again, so the objects and their state survive;
// what is left in the pool is deleted with it.
CSVTRNode::~CSVTRNode() {
  Detach();
  // Each child detaches itself from this node as it goes.
  while (!m_children.empty()) delete m_children.back();
}

CSVTRNode* CSVTRNode::ChildAt(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_children[static_cast<size_t>(index)];
}

int CSVTRNode::IndexInParent() const {
  if (m_parent == nullptr) return -1;
  const auto& siblings = m_parent->m_children;
  const auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void CSVTRNode::SetParent(CSVTRNode* node, CSVTRNode* parent, int index) {
  // Only the node itself is refused as its own parent. The caller must make sure that parent does
  // not lie deeper below node, as that would close a loop.
  if (node == nullptr || parent == nullptr || node == parent) return;
  // Detaching first means index counts the siblings without this node: moving the first of three
  // children to index 2 finds two left and appends it.
  node->Detach();
  node->m_parent = parent;
  auto& children = parent->m_children;
  if (children.capacity() == children.size()) children.reserve(children.size() + 32);
  if (index >= 0 && index < static_cast<int>(children.size())) {
    children.insert(children.begin() + index, node);
  } else {
    children.push_back(node);
  }
}

void CSVTRNode::Detach() {
  if (m_parent == nullptr) return;
  auto& siblings = m_parent->m_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  m_parent = nullptr;
}

CDummySVTRNode::CDummySVTRNode(std::u16string key, std::u16string text) : key(std::move(key)) {
  label = std::move(text);
  state = 0x18;  // no mark icons, bold
}

CRoomSVTRNode::CRoomSVTRNode(uint32_t roomId) : roomId(roomId) { Refresh(); }

void CRoomSVTRNode::Refresh() {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  room = registry ? registry->GetRoom(roomId, true) : nullptr;
  // Without a record the label keeps its previous text.
  if (room) label = room->name;
}

CSVTRPool::~CSVTRPool() {
  for (CSVTRNode* node : m_nodes) delete node;
}

void CSVTRPool::RecycleChildren(CSVTRNode& node) {
  while (node.ChildCount() > 0) {
    // Taken from the end, so no remaining sibling has to shift; the pool receives the children in
    // reverse order.
    CSVTRNode* child = node.ChildAt(node.ChildCount() - 1);
    child->Detach();
    if (m_nodes.capacity() == m_nodes.size()) m_nodes.reserve(m_nodes.size() + 32);
    m_nodes.push_back(child);
  }
}

CSVTRNode* CSVTRPool::GetRoomNode(uint32_t roomId, const std::u16string* label) {
  for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it) {
    // The pool can also hold label nodes, which fail the cast and are passed over.
    auto* room = dynamic_cast<CRoomSVTRNode*>(*it);
    if (room == nullptr || room->roomId != roomId) continue;
    // Leaving the list hands the node to the caller; otherwise the pool's destructor would delete
    // a node in use.
    m_nodes.erase(it);
    if (label) room->label = *label;
    return room;
  }
  auto* made = new CRoomSVTRNode(roomId);
  if (label) made->label = *label;
  return made;
}

}  // namespace taruvo
