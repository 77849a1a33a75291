/*
 * Reads a view's selection model into plain row numbers; a view without a model counts as having
 * nothing selected.
 */
#include "foundation/ui/ListSelection.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <algorithm>

namespace taruvo {

int SelectedRow(const QAbstractItemView& list) {
  const QItemSelectionModel* selection = list.selectionModel();
  const QModelIndex current = list.currentIndex();
  return selection != nullptr && current.isValid() && selection->isSelected(current) ? current.row() : -1;
}

std::vector<int> GetListSelection(const QAbstractItemView& list) {
  std::vector<int> rows;
  const QItemSelectionModel* selection = list.selectionModel();
  if (selection == nullptr) return rows;
  // selectedRows reports a row only when all its columns are selected.
  for (const QModelIndex& index : selection->selectedRows()) rows.push_back(index.row());
  // The model promises no row order, and ListSelectionDiffers compares element by element, so {2,
  // 0} must become {0, 2}.
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool ListSelectionDiffers(const QAbstractItemView& list, const std::vector<int>& saved) {
  return GetListSelection(list) != saved;
}

}  // namespace taruvo
