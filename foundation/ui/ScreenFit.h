// Keeps every window the program opens within reach: a dialog or window
// larger than the screen's usable area is made to fit (down to its minimum
// size), and one that no monitor shows at all moves onto the area. A window
// that only reaches past an edge stays where it was put.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <vector>

class QApplication;
class QObject;
class QWidget;

namespace taruvo {

// The frame rectangle moved, and where larger than the area shrunk (never
// below `minimum`), so that as much of it as can lies on `area`; the top-left
// corner stays on the area whatever the minimum. A rectangle that already
// lies on the area is returned as it is.
QRect FitFrameOnArea(const QRect& frame, const QRect& area, const QSize& minimum);

// Set (true) on a window whose place was given as the rectangle inside its
// frame (setGeometry before it shows, as a restored placement is): the
// window system then puts the frame around that rectangle, its title bar
// above it, rather than below and to the right of the corner asked for.
inline constexpr char kPlacedByClientRect[] = "taruvoPlacedByClientRect";

// A title bar's height above and a thin frame around: what a window
// system draws around a window that it has not shown yet.
QMargins EstimatedFrame(const QWidget* window);

// Whether a frame rectangle must be fitted onto the usable area: it is
// larger than the area, or it meets none of the monitors' rectangles.
bool NeedsFitOnScreen(const QRect& frame, const QRect& area, const std::vector<QRect>& screens);

// Fits the window (not maximised, minimised or full screen) onto the usable
// area of its screen, frame included, where NeedsFitOnScreen says so.
void FitWindowOnScreen(QWidget* window);
// The same, always: for a place the program chose itself (a window it
// enlarged where it stood), which goes wholly onto the area.
void FitWindowWhollyOnScreen(QWidget* window);

// The width at which a title bar shows the window's whole title (with the
// program's name after it where Qt adds one), its icon and its buttons.
int TitleFittingWidth(const QWidget& window);

// Whether the widget is a window that the window system frames and titles:
// a top-level window that is not a menu, tip, splash screen or MDI child.
bool IsFramedWindow(const QWidget* widget);

// From now on every top-level window is fitted as it is shown (menus,
// tips and other pop-ups excepted). The program installs it at start; the
// filter returned belongs to the application, and deleting it ends the fitting.
QObject* KeepWindowsOnScreen(QApplication& application);

}  // namespace taruvo
