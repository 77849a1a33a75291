// The window menu's arrangements of the MDI area at usable sizes (the
// cascade 重ねて表示 and the tiling 並べて表示, their rectangles in
// app/frames/WindowPlaces.h), and the area keeping its windows inside it.
#pragma once

class QMdiArea;
class QMdiSubWindow;

namespace taruvo {

// The height of a child window's title bar when it is neither maximised nor
// minimised: one step of a cascade.
int TitleBarHeight(const QMdiSubWindow& window);

// Arranges the area's windows that are neither minimised nor hidden; a
// maximised one is restored first. The active window stays active and on
// top.
void CascadeSubWindows(QMdiArea& area);
void TileSubWindows(QMdiArea& area);

// From now on, whenever the area gets smaller (the main frame made smaller,
// the control center's bar wider), a window that reaches past it moves back
// inside, and one larger than the area shrinks to it, so that no window's
// title bar buttons lie out of reach; when the area grows again, a window so
// squeezed gets back the rectangle it had (until it is moved or sized
// otherwise), and every window at least its usable size. The watcher
// belongs to the area.
void KeepWindowsInsideArea(QMdiArea& area);

}  // namespace taruvo
