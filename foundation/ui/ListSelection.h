// The selection of a list as the dialogs read it: the chosen line of a
// single-choice list, the rows of its selected items, and whether those
// differ from a saved set.
#pragma once

#include <vector>

class QAbstractItemView;

namespace taruvo {

// The current line when it is selected, or -1: a list that takes the focus
// (by Tab or its label's access key) puts its cursor on its first line
// without selecting it, and that line is nobody's choice.
int SelectedRow(const QAbstractItemView& list);
// The rows of the selected items, in increasing order.
std::vector<int> GetListSelection(const QAbstractItemView& list);
// True when the selected rows are not exactly `saved` (in increasing order).
bool ListSelectionDiffers(const QAbstractItemView& list, const std::vector<int>& saved);

}  // namespace taruvo
