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
  constexpr int kAllowance = 14;
  struct Case {
    const char* name;
    QRect frame;
    QList<QRect> monitors;
    QRect placed;
  };
  const Case kCases[] = {
      {"inside stays", QRect(100, 100, 800, 600), one, QRect(100, 100, 800, 600)},
      {"5 above the top stays", QRect(100, -5, 800, 600), one, QRect(100, -5, 800, 600)},
      {"200 above comes down", QRect(100, -200, 800, 600), one, QRect(100, 0, 800, 600)},
      {"below the bottom comes up", QRect(100, 1200, 800, 600), one, QRect(100, 480, 800, 600)},
      {"monitor gone to the right", QRect(2500, 300, 800, 600), one, QRect(1120, 300, 800, 600)},
      {"left of all monitors", QRect(-3000, 100, 800, 600), one, QRect(0, 100, 800, 600)},
      {"partly off the left edge keeps a grip", QRect(-700, 100, 800, 600), one, QRect(-700, 100, 800, 600)},
      {"too little left to grab", QRect(-780, 100, 800, 600), one, QRect(0, 100, 800, 600)},
      {"wider than the monitor", QRect(5000, 100, 2500, 600), one, QRect(0, 100, 2500, 600)},
      {"nearest is the second monitor", QRect(2500, 50, 800, 600), two, QRect(2500, 200, 800, 600)},
      {"nearest is the first monitor", QRect(2000, 50, 800, 600), two, QRect(1120, 50, 800, 600)},
      {"second monitor removed", QRect(2000, 250, 800, 600), one, QRect(1120, 250, 800, 600)},
      {"no monitors at all", QRect(-9000, -9000, 10, 10), {}, QRect(-9000, -9000, 10, 10)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeepTitleBarReachable(c.frame, c.monitors, kAllowance), c.placed);
  }
}

TEST(WindowPlacement, PlacingARealWindowKeepsItsTitleBarOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QMainWindow window;
  window.show();
  struct Case {
    const char* name;
    QRect saved;
  };
  const Case kCases[] = {
      {"far above", QRect(screen.left() + 50, screen.top() - 500, 300, 200)},
      {"on a monitor that is gone", QRect(screen.right() + 2000, screen.top() + 40, 300, 200)},
      {"far left", QRect(screen.left() - 5000, screen.top() + 40, 300, 200)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlaceWindowOnMonitor(&window, c.saved);
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(window.geometry().size(), c.saved.size());
    EXPECT_GE(frame.top(), screen.top() - 20);
    EXPECT_TRUE(frame.intersects(screen)) << frame.x() << "," << frame.y();
  }
  const QRect inside(screen.left() + 60, screen.top() + 80, 300, 200);
  PlaceWindowOnMonitor(&window, inside);
  EXPECT_EQ(window.geometry(), inside);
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
  EXPECT_TRUE(test::WaitUntil([&] { return window.isMaximized(); }));
  EXPECT_TRUE(IsWindowMaximized(&window));
  const WindowPlacement read = GetWindowPlacement(&window);
  EXPECT_EQ(read.showCmd, WindowPlacement::kShowMaximized);
  EXPECT_EQ(read.normal.size(), normal.size());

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
