// Restores saved window positions so that the title bar can still be reached
// (a monitor removed or rearranged since the position was saved), and reads
// the placement back for saving.
#pragma once

#include <QList>
#include <QRect>
#include <cstdint>

class QWidget;

namespace taruvo {

// A window's placement as the settings files keep it: the show command and
// flags in their stored values, and the restored (normal) rectangle, which is
// the window's client area in screen coordinates.
struct WindowPlacement {
  static constexpr std::uint32_t kRestoreToMaximized = 2;
  static constexpr std::uint32_t kHide = 0, kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3;

  std::uint32_t flags = 0;
  std::uint32_t showCmd = kShowNormal;
  QRect normal;
};

// The title-bar rule on an outer (frame) rectangle, given the rectangles of
// the monitors. The nearest monitor to the rectangle's top-left corner counts.
// A title bar more than `allowance` pixels above that monitor's top comes
// down to its top, keeping its height. Nothing else moves: the left, right
// and bottom edges are left as they are.
QRect KeepTitleBarReachable(const QRect& frame, const QList<QRect>& monitors, int allowance);

// Sets the rectangle as the window's normal (restored) geometry, keeping its
// maximised or minimised state, then applies the title-bar rule.
void PlaceWindowOnMonitor(QWidget* window, const QRect& normal);
// Sets the whole placement (geometry and state), then applies the title-bar rule.
// Where the platform does not let programs place windows (Wayland) the size
// and state are restored and the position is left to the compositor.
void MoveWindowOnMonitor(QWidget* window, const WindowPlacement& placement);

WindowPlacement GetWindowPlacement(const QWidget* window);
// True for a maximised window, and for one minimised from the maximised state.
bool IsPlacementMaximized(const WindowPlacement& placement);
bool IsWindowMaximized(const QWidget* window);

}  // namespace taruvo
