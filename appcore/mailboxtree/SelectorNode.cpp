/*
 * Builds, relinks, walks and frees the nodes of the mailbox tree. Ownership runs downward through
 * children, while parent is a plain back pointer, so Insert and Detach change both sides together.
 * Climbing the parents answers Holds and Depth; WalkSelectorNodes goes the other way with its own
 * stack. To move a node, Detach it first and then hand the result to Insert or Append.
 */
#include "appcore/mailboxtree/SelectorNode.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace taruvo {

SelectorNode::~SelectorNode() {
  // A folder nested thousands deep would overflow the stack if each level
  // freed the next from its destructor, so the levels are freed one by one.
  std::vector<std::unique_ptr<SelectorNode>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<SelectorNode> node = std::move(pending.back());
    pending.pop_back();
    // The children leave the node before it dies at the end of this pass, so its own destructor
    // finds an empty list and goes no deeper.
    for (std::unique_ptr<SelectorNode>& child : node->children) pending.push_back(std::move(child));
    node->children.clear();
  }
}

std::unique_ptr<SelectorNode> SelectorNode::MakeFolder(std::u16string name, bool expanded) {
  auto node = std::make_unique<SelectorNode>(Kind::Folder);
  node->label = std::move(name);
  node->expanded = expanded;
  return node;
}

std::unique_ptr<SelectorNode> SelectorNode::MakeMailbox(uint32_t roomId, std::u16string name) {
  auto node = std::make_unique<SelectorNode>(Kind::Mailbox);
  node->roomId = roomId;
  node->label = std::move(name);
  return node;
}

SelectorNode* SelectorNode::Append(std::unique_ptr<SelectorNode> child) {
  return Insert(children.size(), std::move(child));
}

SelectorNode* SelectorNode::Insert(size_t index, std::unique_ptr<SelectorNode> child) {
  // A child that still has a parent must be detached first. An index equal to the size appends.
  assert(child && child->parent == nullptr && index <= children.size());
  child->parent = this;
  SelectorNode* raw = child.get();
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  return raw;
}

std::unique_ptr<SelectorNode> SelectorNode::Detach() {
  assert(parent != nullptr);
  std::vector<std::unique_ptr<SelectorNode>>& siblings = parent->children;
  // The slot is found by comparing pointers, so this must come before the move empties it. Erasing
  // before the move would destroy this node.
  const size_t index = IndexInParent();
  std::unique_ptr<SelectorNode> self = std::move(siblings[index]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(index));
  parent = nullptr;
  return self;
}

size_t SelectorNode::IndexInParent() const {
  assert(parent != nullptr);
  const auto& siblings = parent->children;
  const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& child) { return child.get() == this; });
  assert(it != siblings.end());
  return static_cast<size_t>(it - siblings.begin());
}

// Climbs from node to the root, so the cost is node's depth and not the size of this subtree; null
// answers false.
bool SelectorNode::Holds(const SelectorNode* node) const {
  for (; node != nullptr; node = node->parent) {
    if (node == this) return true;
  }
  return false;
}

size_t SelectorNode::Depth() const {
  size_t depth = 0;
  for (const SelectorNode* up = parent; up != nullptr; up = up->parent) ++depth;
  return depth;
}

namespace {

template <class Node, class Visit>
void WalkSelectorNodesOf(Node& node, const Visit& visit) {
  // An explicit stack: trees may nest deeper than the call stack allows.
  struct Level {
    Node* node;
    size_t depth;
  };
  std::vector<Level> stack{{&node, 0}};
  while (!stack.empty()) {
    const Level level = stack.back();
    stack.pop_back();
    // The visit comes before the children are read, so children it adds here are walked too. False
    // ends the whole walk, not just this branch.
    if (!visit(*level.node, level.depth)) return;
    const auto& children = level.node->children;
    // Pushed last to first, so that the first child is popped next: for children A and B, all of
    // A's subtree is visited before B.
    for (size_t i = children.size(); i-- > 0;) stack.push_back({children[i].get(), level.depth + 1});
  }
}

}  // namespace

void WalkSelectorNodes(const SelectorNode& node, const std::function<bool(const SelectorNode&, size_t depth)>& visit) {
  WalkSelectorNodesOf<const SelectorNode>(node, visit);
}

void WalkSelectorNodes(SelectorNode& node, const std::function<bool(SelectorNode&, size_t depth)>& visit) {
  WalkSelectorNodesOf<SelectorNode>(node, visit);
}

}  // namespace taruvo
