/*
 * Checks that a saved window position is put back with its title bar in reach: a window too far
 * above its monitor comes down, while its size and sideways position are kept. The rule is first
 * tried on invented monitor lists, then through real widgets, both shown and still hidden. Other
 * tests carry the maximized state into a window and back, and derive it from a placement's showCmd
 * and flags. The widget tests need a QApplication and a primary screen to exist beforehand.
 */
#include "foundation/ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "tests/support/ui/QtWait.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(WindowPlacement, TitleBarRuleWithFakedMonitors) {
  const QList<QRect> one = {QRect(0, 0, 1920, 1080)};
  // A second monitor to the right, lower and with a taskbar at the top.
  const QList<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 200, 1280, 1000)};
  // How far a frame's top may lie above its monitor before it is moved: -5 is left alone, -15 is
  // brought to 0.
  constexpr int kAllowance = 14;
  struct Case {
    const char* name;
    QRect frame;
    QList<QRect> monitors;
    QRect placed;
  };
  // The nearest monitor supplies the top edge. With two monitors, the corner (2000, 50) is 81
  // right of the first one's last column but 150 above the second, so the first one's top of 0
  // applies and nothing moves, although the frame overlaps the second. At (2500, 50) the second is
  // nearer, and the frame comes down to 200.
  const Case kCases[] = {
      {"inside stays", QRect(100, 100, 800, 600), one, QRect(100, 100, 800, 600)},
      {"5 above the top stays", QRect(100, -5, 800, 600), one, QRect(100, -5, 800, 600)},
      {"just past the allowance comes down", QRect(100, -15, 800, 600), one, QRect(100, 0, 800, 600)},
      {"200 above comes down", QRect(100, -200, 800, 600), one, QRect(100, 0, 800, 600)},
      {"below the bottom stays", QRect(100, 1200, 800, 600), one, QRect(100, 1200, 800, 600)},
      {"right of the monitor stays", QRect(2500, 300, 800, 600), one, QRect(2500, 300, 800, 600)},
      {"left of all monitors moves only down", QRect(-3000, -400, 800, 600), one, QRect(-3000, 0, 800, 600)},
      {"nearest is the second monitor", QRect(2500, 50, 800, 600), two, QRect(2500, 200, 800, 600)},
      {"nearest is the first monitor", QRect(2000, 50, 800, 600), two, QRect(2000, 50, 800, 600)},
      {"no monitors at all", QRect(-9000, -9000, 10, 10), {}, QRect(-9000, -9000, 10, 10)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeepTitleBarReachable(c.frame, c.monitors, kAllowance), c.placed);
  }
}

TEST(WindowPlacement, PlacingARealWindowBringsOnlyItsTitleBarDown) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QMainWindow window;
  window.show();
  const QRect farAbove(screen.left() + 50, screen.top() - 500, 300, 200);
  PlaceWindowOnMonitor(&window, farAbove);
  EXPECT_EQ(window.geometry().size(), farAbove.size());
  // frameGeometry() includes the title bar and geometry() does not, so the reachable edge is read
  // from the frame. The margin of 20 leaves room for the allowance above the screen.
  EXPECT_GE(window.frameGeometry().top(), screen.top() - 20);
  EXPECT_EQ(window.geometry().left(), farAbove.left());

  // Wholly off the screen to the right, yet expected back unchanged. The 40 below the top leaves
  // space for the title bar, which lies above the rectangle that geometry() reports.
  const QRect farRight(screen.right() + 2000, screen.top() + 40, 300, 200);
  PlaceWindowOnMonitor(&window, farRight);
  EXPECT_EQ(window.geometry(), farRight);

  const QRect inside(screen.left() + 60, screen.top() + 80, 300, 200);
  PlaceWindowOnMonitor(&window, inside);
  EXPECT_EQ(window.geometry(), inside);
}

// The status window gets its saved placement while still hidden, before its
// first showing.
TEST(WindowPlacement, AWindowNotYetShownGetsTheRuleToo) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    std::uint32_t showCmd;
  };
  const Case kCases[] = {{"normal", WindowPlacement::kShowNormal}, {"maximized", WindowPlacement::kShowMaximized}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new widget for each case, so that the maximized state of one cannot reach the next.
    QWidget window;
    WindowPlacement placement;
    placement.showCmd = c.showCmd;
    placement.normal = QRect(screen.left() + 70, screen.top() - 600, 320, 240);
    MoveWindowOnMonitor(&window, placement);
    EXPECT_FALSE(window.isVisible());
    // While a widget is maximized, geometry() does not stand for its restored rectangle;
    // normalGeometry() does.
    const QRect normal = window.isMaximized() ? window.normalGeometry() : window.geometry();
    EXPECT_EQ(normal.size(), placement.normal.size());
    EXPECT_EQ(normal.left(), placement.normal.left());
    EXPECT_GE(normal.top(), screen.top());
    EXPECT_EQ(window.isMaximized(), c.showCmd == WindowPlacement::kShowMaximized);
  }
}

TEST(WindowPlacement, PlacementStateRoundTrips) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect normal(screen.left() + 40, screen.top() + 60, 320, 240);
  QMainWindow window;
  window.show();
  WindowPlacement maximized;
  maximized.showCmd = WindowPlacement::kShowMaximized;
  maximized.normal = normal;
  MoveWindowOnMonitor(&window, maximized);
  // A window system may apply a state change later than the call, so the state is polled before
  // anything is read back.
  EXPECT_TRUE(test::WaitUntil([&] { return window.isMaximized(); }));
  EXPECT_TRUE(IsWindowMaximized(&window));
  const WindowPlacement read = GetWindowPlacement(&window);
  EXPECT_EQ(read.showCmd, WindowPlacement::kShowMaximized);
  EXPECT_EQ(read.normal.size(), normal.size());

  // showCmd keeps its default here, and that default has to take the window out of the maximized
  // state.
  WindowPlacement plain;
  plain.normal = normal;
  MoveWindowOnMonitor(&window, plain);
  EXPECT_TRUE(test::WaitUntil([&] { return !window.isMaximized(); }));
  EXPECT_FALSE(IsWindowMaximized(&window));
  EXPECT_EQ(window.geometry(), normal);

  window.hide();
  EXPECT_FALSE(IsWindowMaximized(&window));
}

TEST(WindowPlacement, MaximizedMeansMaximizedOrMinimizedFromMaximized) {
  struct Case {
    const char* name;
    std::uint32_t showCmd;
    std::uint32_t flags;
    bool maximized;
  };
  // kRestoreToMaximized counts only together with kShowMinimized; a normal window carrying the
  // same flag is not maximized.
  const Case kCases[] = {
      {"maximized", WindowPlacement::kShowMaximized, 0, true},
      {"minimized from maximized", WindowPlacement::kShowMinimized, WindowPlacement::kRestoreToMaximized, true},
      {"minimized", WindowPlacement::kShowMinimized, 0, false},
      {"normal", WindowPlacement::kShowNormal, WindowPlacement::kRestoreToMaximized, false},
      {"hidden", WindowPlacement::kHide, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WindowPlacement placement;
    placement.showCmd = c.showCmd;
    placement.flags = c.flags;
    EXPECT_EQ(IsPlacementMaximized(placement), c.maximized);
  }
}

}  // namespace
}  // namespace taruvo
