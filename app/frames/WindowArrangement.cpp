// Cascading and tiling the MDI area's windows at usable sizes.
#include "app/frames/WindowArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "app/frames/CTaruvoChildWnd.h"

namespace taruvo {

namespace {

// The windows to arrange, the active one last, restored from maximised.
std::vector<QMdiSubWindow*> WindowsToArrange(QMdiArea& area) {
  std::vector<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder)) {
    if (window->isHidden() || window->isMinimized() || window->property("taruvoClosed").toBool()) continue;
    windows.push_back(window);
  }
  const auto top = std::find(windows.begin(), windows.end(), area.activeSubWindow());
  if (top != windows.end()) std::rotate(top, top + 1, windows.end());
  for (QMdiSubWindow* window : windows) {
    if (window->isMaximized()) window->showNormal();
  }
  return windows;
}

std::vector<QSize> UsableSizes(const std::vector<QMdiSubWindow*>& windows) {
  std::vector<QSize> usable;
  for (QMdiSubWindow* window : windows) {
    const auto* child = qobject_cast<const CTaruvoChildWnd*>(window);
    usable.push_back(child ? child->UsableMinimumSize() : window->minimumSizeHint());
  }
  return usable;
}

void Place(QMdiArea& area, QMdiSubWindow* active, const std::vector<QMdiSubWindow*>& windows,
           const std::vector<QRect>& rects) {
  for (size_t i = 0; i < windows.size() && i < rects.size(); ++i) {
    windows[i]->setGeometry(rects[i]);
    windows[i]->raise();
  }
  if (active != nullptr) area.setActiveSubWindow(active);
}

}  // namespace

std::vector<QRect> CascadeRects(const QSize& area, int step, const std::vector<QSize>& usable) {
  std::vector<QRect> rects;
  const int count = static_cast<int>(usable.size());
  if (count == 0 || area.isEmpty()) return rects;
  step = std::max(step, 1);
  const int less = step * (count - 1);
  const QSize common = QSize(area.width() - less, area.height() - less).expandedTo(area * 2 / 3);
  int offset = 0;
  for (const QSize& least : usable) {
    const QSize size = common.expandedTo(least).boundedTo(area);
    if (offset + size.width() > area.width() || offset + size.height() > area.height()) offset = 0;
    rects.emplace_back(QPoint(offset, offset), size);
    offset += step;
  }
  return rects;
}

std::vector<QRect> TileRects(const QSize& area, const std::vector<QSize>& usable) {
  std::vector<QRect> rects;
  const int count = static_cast<int>(usable.size());
  if (count == 0 || area.isEmpty()) return rects;
  const int columns = std::max(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))), 1);
  const int rows = (count + columns - 1) / columns;
  // The last row's missing cells give their height to the first row's.
  const int missing = rows * columns - count;
  std::vector<QRect> cells;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (row == 1 && column < missing) continue;
      const int left = area.width() * column / columns;
      const int right = area.width() * (column + 1) / columns;
      const int top = area.height() * row / rows;
      const int tall = row == 0 && column < missing && rows > 1 ? 2 : 1;
      const int bottom = area.height() * std::min(row + tall, rows) / rows;
      cells.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
  }
  for (int i = 0; i < count; ++i) {
    const QRect& cell = cells[static_cast<size_t>(i)];
    const QSize size = cell.size().expandedTo(usable[static_cast<size_t>(i)]).boundedTo(area);
    const int left = std::min(cell.left(), area.width() - size.width());
    const int top = std::min(cell.top(), area.height() - size.height());
    rects.emplace_back(QPoint(left, top), size);
  }
  return rects;
}

void CascadeSubWindows(QMdiArea& area) {
  QMdiSubWindow* active = area.activeSubWindow();
  const std::vector<QMdiSubWindow*> windows = WindowsToArrange(area);
  if (windows.empty()) return;
  const int step = area.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front());
  Place(area, active, windows, CascadeRects(area.viewport()->size(), step, UsableSizes(windows)));
}

void TileSubWindows(QMdiArea& area) {
  QMdiSubWindow* active = area.activeSubWindow();
  const std::vector<QMdiSubWindow*> windows = WindowsToArrange(area);
  if (windows.empty()) return;
  Place(area, active, windows, TileRects(area.viewport()->size(), UsableSizes(windows)));
}

}  // namespace taruvo
