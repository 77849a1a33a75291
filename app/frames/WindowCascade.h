// The window menu's cascade (重ねて表示) of the MDI area: every window at
// a usable size, each one step lower and to the right of the one below it.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QMdiArea;

namespace taruvo {

// The rectangles of a cascade of windows in stacking order (the bottom one
// first) over an area of `area` size: each as large as the area less one
// step per window above it, but at least two thirds of the area and the
// window's usable size, never larger than the area; each one step further
// from the corner, starting at the corner again where a window would
// reach past the area.
std::vector<QRect> CascadeRects(const QSize& area, int step, const std::vector<QSize>& usable);

// Cascades the area's windows that are neither minimised nor hidden; a
// maximised one is restored first. The active window stays active and on
// top.
void CascadeSubWindows(QMdiArea& area);

}  // namespace taruvo
