// Cascading the MDI area's windows at usable sizes.
#include "app/frames/WindowCascade.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

#include "app/frames/CTaruvoChildWnd.h"

namespace taruvo {

// Works out cascade rectangles from sizes alone, then applies them to the live windows.
// CascadeSubWindows collects the eligible windows bottom first, moves the active one to the end
// and passes their usable sizes here; rectangle i belongs to window i, so both lists must keep the
// same order.
std::vector<QRect> CascadeRects(const QSize& area, int step, const std::vector<QSize>& usable) {
  std::vector<QRect> rects;
  const int count = static_cast<int>(usable.size());
  if (count == 0 || area.isEmpty()) return rects;
  step = std::max(step, 1);
  const int less = step * (count - 1);
  // In a 900 by 600 area with step 20 and three windows, 40 comes off each side: 860 by 560, and
  // the last window, at offset 40, ends exactly at the area's edges.
  const QSize common = QSize(area.width() - less, area.height() - less).expandedTo(area * 2 / 3);
  int offset = 0;
  for (const QSize& least : usable) {
    const QSize size = common.expandedTo(least).boundedTo(area);
    // The size is already bounded by the area, so a window put back at offset 0 fits.
    if (offset + size.width() > area.width() || offset + size.height() > area.height()) offset = 0;
    rects.emplace_back(QPoint(offset, offset), size);
    offset += step;
  }
  return rects;
}

void CascadeSubWindows(QMdiArea& area) {
  std::vector<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder)) {
    if (window->isHidden() || window->isMinimized() || window->property("taruvoClosed").toBool()) continue;
    windows.push_back(window);
  }
  if (windows.empty()) return;
  QMdiSubWindow* active = area.activeSubWindow();
  // The active window ends on top.
  const auto top = std::find(windows.begin(), windows.end(), active);
  // The others keep their order: A, B, C with B active becomes A, C, B.
  if (top != windows.end()) std::rotate(top, top + 1, windows.end());
  for (QMdiSubWindow* window : windows) {
    if (window->isMaximized()) window->showNormal();
  }
  std::vector<QSize> usable;
  for (QMdiSubWindow* window : windows) {
    const auto* child = qobject_cast<const CTaruvoChildWnd*>(window);
    usable.push_back(child ? child->UsableMinimumSize() : window->minimumSizeHint());
  }
  const int step = area.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front());
  const std::vector<QRect> rects = CascadeRects(area.viewport()->size(), step, usable);
  for (size_t i = 0; i < windows.size(); ++i) {
    windows[i]->setGeometry(rects[i]);
    // Raising from the bottom up makes the stacking order follow the list.
    windows[i]->raise();
  }
  if (active != nullptr) area.setActiveSubWindow(active);
}

}  // namespace taruvo
