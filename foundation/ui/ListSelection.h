// The selection of a list as the dialogs compare it: the rows of its
// selected items, and whether those differ from a saved set.
#pragma once

#include <vector>

class QAbstractItemView;

namespace taruvo {

// The rows of the selected items, in increasing order.
std::vector<int> GetListSelection(const QAbstractItemView& list);
// True when the selected rows are not exactly `saved` (in increasing order).
bool ListSelectionDiffers(const QAbstractItemView& list, const std::vector<int>& saved);

}  // namespace taruvo
