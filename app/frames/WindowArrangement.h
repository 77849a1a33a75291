// The window menu's arrangements of the MDI area, each window at least at
// its usable size: the cascade (重ねて表示), each window one step lower
// and to the right of the one below it, and the tiling (並べて表示).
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

// The rectangles of a tiling: a grid of as many columns as the square root
// of the count (rounded up) and the rows needed, the first row's cells
// taking the height of two where the last row is short; a window whose
// usable size is larger than its cell keeps that size, moved back inside
// the area, and overlaps its neighbours.
std::vector<QRect> TileRects(const QSize& area, const std::vector<QSize>& usable);

// Arranges the area's windows that are neither minimised nor hidden; a
// maximised one is restored first. The active window stays active and on
// top.
void CascadeSubWindows(QMdiArea& area);
void TileSubWindows(QMdiArea& area);

}  // namespace taruvo
