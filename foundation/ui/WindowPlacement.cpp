/*
 * Applies a saved placement to a window and reads one back. Both setters go through
 * SetNormalGeometry, which stores the client rectangle and the state, and then through
 * ApplyTitleBarRule, which widens that rectangle by the frame, lets KeepTitleBarReachable correct
 * it against the screens, and sets it again only if it moved. Stored rectangles are client areas
 * while the rule works on outer frames, so the margins are added before it and removed after it.
 * On Wayland only size and state are set and the rule is skipped.
 */
#include "foundation/ui/WindowPlacement.h"

#include "foundation/ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace taruvo {

namespace {

// The frame drawn beside the client area before a window is first shown
// (when the window system has not told us yet).
constexpr int kDefaultSideFrame = 4;

// Zero when the point lies inside the rectangle. Otherwise each axis counts only the gap to the
// nearer edge: (-30, -40) against a monitor starting at (0, 0) gives 900 + 1600 = 2500. Comparing
// squares avoids a root, and long long keeps them from overflowing int.
long long DistanceSquared(const QPoint& point, const QRect& rect) {
  const long long dx = point.x() < rect.left() ? rect.left() - point.x()
                       : point.x() > rect.right() ? point.x() - rect.right() : 0;
  const long long dy = point.y() < rect.top() ? rect.top() - point.y()
                       : point.y() > rect.bottom() ? point.y() - rect.bottom() : 0;
  return dx * dx + dy * dy;
}

// Null for an empty list. On a tie the earlier monitor wins, because only a smaller distance
// replaces the best. The result points into the caller's list and is valid only as long as that
// list is.
const QRect* NearestMonitor(const QPoint& point, const QList<QRect>& monitors) {
  const QRect* nearest = nullptr;
  long long best = std::numeric_limits<long long>::max();
  for (const QRect& monitor : monitors) {
    const long long distance = DistanceSquared(point, monitor);
    if (distance < best) {
      best = distance;
      nearest = &monitor;
    }
  }
  return nearest;
}

bool IsWaylandLike() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// The monitors' whole rectangles, panels included: a title bar under a top
// panel is still on its monitor and reachable by the keyboard's move.
QList<QRect> MonitorRects() {
  QList<QRect> monitors;
  for (const QScreen* screen : QGuiApplication::screens()) monitors.append(screen->geometry());
  return monitors;
}

// The frame around the client area: measured once the window is shown,
// otherwise a title bar's height above and a thin frame at the sides.
QMargins FrameMargins(const QWidget* window) {
  if (window->isVisible()) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
  }
  const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return {kDefaultSideFrame, title + kDefaultSideFrame, kDefaultSideFrame, kDefaultSideFrame};
}

// How far a title bar may stick out above its monitor before it is moved: with a 24 pixel title
// bar and a 4 pixel side frame, 12 + 4 = 16. A negative frame margin counts as zero.
int Allowance(const QWidget* window, const QMargins& frame) {
  const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return title / 2 + std::max(frame.left(), 0);
}

void SetNormalGeometry(QWidget* window, const QRect& normal, Qt::WindowStates state) {
  // Qt has no separate normal rectangle: leave the maximised or minimised
  // state, set the geometry, and go back.
  window->setWindowState(Qt::WindowNoState);
  if (IsWaylandLike()) {
    window->resize(normal.size());
  } else {
    window->setGeometry(normal);
    window->setProperty(kPlacedByClientRect, true);
  }
  window->setWindowState(state);
}

// In a maximised, minimised or full-screen state geometry() is not the restored rectangle, so
// normalGeometry() is judged instead. An invalid rectangle is left alone.
void ApplyTitleBarRule(QWidget* window) {
  const Qt::WindowStates state = window->windowState();
  const QRect normal = (state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
                           ? window->normalGeometry()
                           : window->geometry();
  if (IsWaylandLike() || !normal.isValid()) return;
  const QMargins margins = FrameMargins(window);
  const QRect frame = normal.marginsAdded(margins);
  const QRect placed = KeepTitleBarReachable(frame, MonitorRects(), Allowance(window, margins));
  // Setting the geometry passes through the normal state, so it is done only when the rule really
  // moved the frame.
  if (placed != frame) SetNormalGeometry(window, placed.marginsRemoved(margins), state);
}

}  // namespace

QRect KeepTitleBarReachable(const QRect& frame, const QList<QRect>& monitors, int allowance) {
  const QRect* monitor = NearestMonitor(frame.topLeft(), monitors);
  if (monitor == nullptr || monitor->isEmpty()) return frame;
  QRect placed = frame;
  // With the monitor's top at 0 and an allowance of 16, a frame top of -10 stays and one of -20
  // becomes 0.
  if (placed.top() < monitor->top() - allowance) placed.moveTop(monitor->top());
  return placed;
}

void PlaceWindowOnMonitor(QWidget* window, const QRect& normal) {
  if (window == nullptr) return;
  // The state is read as an argument, before SetNormalGeometry clears it, and so can be put back.
  SetNormalGeometry(window, normal, window->windowState());
  ApplyTitleBarRule(window);
}

void MoveWindowOnMonitor(QWidget* window, const WindowPlacement& placement) {
  if (window == nullptr) return;
  Qt::WindowStates state = Qt::WindowNoState;
  if (placement.showCmd == WindowPlacement::kShowMaximized) state = Qt::WindowMaximized;
  if (placement.showCmd == WindowPlacement::kShowMinimized) {
    state = Qt::WindowMinimized;
    // Both states are set together, so that restoring the minimised window brings it back
    // maximised; GetWindowPlacement reads the same pair back into the flag.
    if (placement.flags & WindowPlacement::kRestoreToMaximized) state |= Qt::WindowMaximized;
  }
  SetNormalGeometry(window, placement.normal, state);
  if (placement.showCmd == WindowPlacement::kHide) window->hide();
  ApplyTitleBarRule(window);
}

WindowPlacement GetWindowPlacement(const QWidget* window) {
  WindowPlacement placement;
  if (window == nullptr) {
    placement.showCmd = WindowPlacement::kHide;
    return placement;
  }
  const Qt::WindowStates state = window->windowState();
  const bool restoredLater = state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
  placement.normal = restoredLater ? window->normalGeometry() : window->geometry();
  // Visibility is tested first, so a hidden window reports kHide even when it is also maximised or
  // minimised. A visible full-screen window keeps the default kShowNormal, with its restored
  // rectangle.
  if (!window->isVisible()) {
    placement.showCmd = WindowPlacement::kHide;
  } else if (state & Qt::WindowMinimized) {
    placement.showCmd = WindowPlacement::kShowMinimized;
    if (state & Qt::WindowMaximized) placement.flags |= WindowPlacement::kRestoreToMaximized;
  } else if (state & Qt::WindowMaximized) {
    placement.showCmd = WindowPlacement::kShowMaximized;
  }
  return placement;
}

bool IsPlacementMaximized(const WindowPlacement& placement) {
  return placement.showCmd == WindowPlacement::kShowMaximized ||
         (placement.showCmd == WindowPlacement::kShowMinimized && placement.flags != 0);
}

// False for null and for a hidden window, whatever its state, since both are reported as kHide.
bool IsWindowMaximized(const QWidget* window) { return IsPlacementMaximized(GetWindowPlacement(window)); }

}  // namespace taruvo
