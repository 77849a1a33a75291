// One node of the mailbox tree: the root, a folder (its name and whether it
// is expanded) or a mailbox (its room id). A node owns its children; deep
// trees are walked and freed without recursion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace taruvo {

struct SelectorNode {
  enum class Kind { Root, Folder, Mailbox };

  explicit SelectorNode(Kind kind) : kind(kind) {}
  ~SelectorNode();
  SelectorNode(const SelectorNode&) = delete;
  SelectorNode& operator=(const SelectorNode&) = delete;

  static std::unique_ptr<SelectorNode> MakeFolder(std::u16string name, bool expanded);
  static std::unique_ptr<SelectorNode> MakeMailbox(uint32_t roomId, std::u16string name);

  bool IsFolder() const { return kind == Kind::Folder; }
  bool IsMailbox() const { return kind == Kind::Mailbox; }
  bool IsRoot() const { return kind == Kind::Root; }

  // Appends child (or inserts it before index) and answers it.
  SelectorNode* Append(std::unique_ptr<SelectorNode> child);
  SelectorNode* Insert(size_t index, std::unique_ptr<SelectorNode> child);
  // Takes this node out of its parent's children; the caller owns it then.
  std::unique_ptr<SelectorNode> Detach();
  size_t IndexInParent() const;
  // Whether node is this one or lies below it.
  bool Holds(const SelectorNode* node) const;
  // How many parents stand above it (the root's children: 1).
  size_t Depth() const;

  Kind kind;
  std::u16string label;  // a folder's name, a mailbox's room name, the root's caption
  uint32_t roomId = 0;   // mailboxes only
  bool expanded = false;
  SelectorNode* parent = nullptr;
  std::vector<std::unique_ptr<SelectorNode>> children;
};

// Calls visit for node and every node below it, a node before its children
// (depth-first, children in order), with its depth below node (node: 0).
// visit answers false to stop the walk.
void WalkSelectorNodes(const SelectorNode& node, const std::function<bool(const SelectorNode&, size_t depth)>& visit);
void WalkSelectorNodes(SelectorNode& node, const std::function<bool(SelectorNode&, size_t depth)>& visit);

}  // namespace taruvo
