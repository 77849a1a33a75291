// Where the MDI area's windows go, as rectangles in an area of a given size:
// the cascade (重ねて表示), the tiling (並べて表示) and the place of a window
// that opens, each keeping every window at its usable size.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace taruvo {

// A rectangle no larger than the area and wholly inside it (moved back in
// where it reaches past an edge).
QRect FitInArea(const QRect& rect, const QSize& area);

// The rectangles of a cascade of windows in stacking order (the bottom one
// first); `step` is the title bar's height. Each is as large as the area
// less one step per window above it, but at least two thirds of the area
// and its window's usable size (never more than the area). Each lies one
// step right of and below the one under it, so every title bar shows. Where
// the area has no room for a whole step a window gives up size down to its
// usable size first; then the steps shrink (on their own in each
// direction), so that every window stays inside the area and no two lie at
// one place while the area leaves any room.
std::vector<QRect> CascadeRects(const QSize& area, int step, const std::vector<QSize>& usable);

// The rectangles of a tiling of windows in stacking order (the bottom one
// first), each at least its usable size (never more than the area). The
// windows share the area without overlapping where any arrangement lets
// them: in rows, or in columns, of as even a count as the number allows (one
// beside another, one above another, or a grid); the rows' heights and the
// widths within a row (or the other way round) as even as the usable sizes
// allow. Of the arrangements that fit, the one whose least even window is
// nearest the area's own shape wins, as a grid of the area's proportions
// would (the first of equals, rows before columns and fewer lines first:
// two windows stand side by side). Where none fits, the windows stand in
// columns in which each window lies lower than the one under it and reaches
// down to the area's bottom, the columns chosen where the usable heights
// leave the highest steps: a window under another shows its title bar and
// as much again of its top (less where the area has not the room; each
// title bar shows wherever the area is high enough for a column's title
// bars), and the window on top keeps the rest.
std::vector<QRect> TileRects(const QSize& area, int titleBar, const std::vector<QSize>& usable);

// The next place of a cascade after the window at `under`: one step right
// and down. In a direction where the window would reach past the area it
// gives up size down to `least`, and where that is not enough it starts
// again at the area's edge.
QRect NextCascadePlace(const QRect& under, const QSize& least, const QSize& area, int step);

// The place of a window that opens at `wanted` (fitted into the area) while
// other windows have their top-left corners at `taken`: while its corner is
// one of them, the window moves on to the next place of a cascade, so that
// it never opens exactly over another window unless the area leaves it no
// room to move. A further window asked at the place of the one it comes from
// opens at the next free place of a cascade from it.
QRect FreePlace(const QRect& wanted, const QSize& least, const QSize& area, int step,
                const std::vector<QPoint>& taken);

}  // namespace taruvo
