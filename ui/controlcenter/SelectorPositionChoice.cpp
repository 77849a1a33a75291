// The rows and rules of the position page.
#include "ui/controlcenter/SelectorPositionChoice.h"

#include <unordered_set>

#include "appcore/mailboxtree/SelectorNode.h"

namespace taruvo {

// Flattens the mailbox tree into the indented rows of a position list and decides which insert
// positions each row allows. The constructor does the one walk over the tree; the other methods
// only read the rows it left. The rows point into the tree, so its nodes must outlive this object.
SelectorPositionChoice::SelectorPositionChoice(SelectorNode& root, const std::vector<SelectorNode*>& selected,
                                               bool moveMode) {
  const std::unordered_set<const SelectorNode*> chosen(selected.begin(), selected.end());
  bool firstSeen = false;
  const SelectorNode* skipping = nullptr;  // a moved node whose subtree is left out
  WalkSelectorNodes(root, [&](SelectorNode& node, size_t depth) {
    // Nodes below a moved one are still visited, so they are dropped here until the first node
    // outside that subtree ends the skipping.
    if (skipping != nullptr && skipping->Holds(&node)) return true;
    skipping = nullptr;
    if (chosen.contains(&node)) {
      if (!firstSeen) {
        firstSeen = true;
        // Taken before the row is added, so this is the node's own index, or in a move the index
        // of the next row kept.
        m_initialRow = static_cast<int>(m_rows.size());
      }
      if (moveMode) {
        skipping = &node;
        return true;
      }
    }
    m_rows.push_back({&node, std::u16string(2 * depth, u' ') + node.label});
    return true;
  });
  if (m_rows.empty()) {
    m_initialRow = -1;
  } else if (!firstSeen) {
    m_initialRow = 0;
  } else if (m_initialRow >= static_cast<int>(m_rows.size())) {
    // Happens when nothing is kept after the first moved node: with rows 0 to 4 the index 5
    // becomes 4.
    m_initialRow = static_cast<int>(m_rows.size()) - 1;
  }
}

SelectorPositionChoice::Allowed SelectorPositionChoice::AllowedAt(int row) const {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return {};
  const SelectorNode& node = *m_rows[static_cast<size_t>(row)].node;
  if (node.IsRoot()) return {false, false, true};
  if (node.IsMailbox()) return {true, true, false};
  return {true, true, true};
}

TreeInsertPosition SelectorPositionChoice::Adjust(int row, TreeInsertPosition current) const {
  const Allowed allowed = AllowedAt(row);
  if (allowed.child) return TreeInsertPosition::Child;
  // Also reached for a row out of range, where nothing is allowed.
  if (current == TreeInsertPosition::Child) return TreeInsertPosition::After;
  return current;
}

}  // namespace taruvo
