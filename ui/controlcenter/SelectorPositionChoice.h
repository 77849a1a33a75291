// What the position page of the mailbox tree's wizards offers, without the
// page: the rows (the tree in order, indented two blanks a level; a move
// leaves out what it moves, so nothing can move into itself), the row first
// chosen, and which of before, after and as child each row allows.
#pragma once

#include <string>
#include <vector>

#include "appcore/mailboxtree/MailboxTreeEdits.h"

namespace taruvo {

struct SelectorNode;

class SelectorPositionChoice {
 public:
  struct Row {
    SelectorNode* node;
    std::u16string text;
  };
  struct Allowed {
    bool before = false;
    bool after = false;
    bool child = false;
  };

  // selected: the page's selected nodes (any order); moveMode leaves them
  // and everything below them out of the rows.
  SelectorPositionChoice(SelectorNode& root, const std::vector<SelectorNode*>& selected, bool moveMode);

  const std::vector<Row>& Rows() const { return m_rows; }
  // The row of the first selected node (in a move, the row now in its
  // place, or the last); 0 without a selection; -1 without rows.
  int InitialRow() const { return m_initialRow; }
  // The positions the row allows: the root only as child, a mailbox only
  // before or after, a folder all three.
  Allowed AllowedAt(int row) const;
  // The position after the chosen row changed from `current`: the root and
  // a folder take "as child", a mailbox turns "as child" into "after".
  TreeInsertPosition Adjust(int row, TreeInsertPosition current) const;

 private:
  std::vector<Row> m_rows;
  int m_initialRow = -1;
};

}  // namespace taruvo
