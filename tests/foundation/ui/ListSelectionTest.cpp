// The selection of a list: its rows in increasing order, however they were
// selected, and whether they differ from a saved set.
#include "foundation/ui/ListSelection.h"

#include <gtest/gtest.h>

#include <QListWidget>

namespace taruvo {
namespace {

TEST(ListSelection, RowsInOrderAndDifferences) {
  QListWidget list;
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
  EXPECT_TRUE(GetListSelection(list).empty());
  EXPECT_FALSE(ListSelectionDiffers(list, {}));
  // Selected last row first: still in row order.
  list.item(3)->setSelected(true);
  list.item(1)->setSelected(true);
  EXPECT_EQ(GetListSelection(list), (std::vector<int>{1, 3}));
  struct Case { const char* name; std::vector<int> saved; bool differs; };
  const Case kCases[] = {{"the same", {1, 3}, false},
                         {"one fewer", {1}, true},
                         {"one more", {1, 2, 3}, true},
                         {"another row", {1, 2}, true},
                         {"none", {}, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListSelectionDiffers(list, c.saved), c.differs);
  }
}

}  // namespace
}  // namespace taruvo
