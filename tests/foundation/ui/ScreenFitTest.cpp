// Windows fitted onto the screen as they are shown: the rectangle rules on
// their own, a real dialog larger than the screen, and one only past an edge.
#include "foundation/ui/ScreenFit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

TEST(ScreenFit, FrameRectangles) {
  const QRect area(0, 0, 1024, 768);
  struct Case {
    const char* name;
    QRect frame;
    QSize minimum;
    QRect fitted;
  };
  const Case cases[] = {
      {"already on the area", {100, 100, 400, 300}, {0, 0}, {100, 100, 400, 300}},
      {"past the bottom edge moves up", {100, 619, 400, 400}, {0, 0}, {100, 368, 400, 400}},
      {"past the right edge moves left", {900, 10, 300, 200}, {0, 0}, {724, 10, 300, 200}},
      {"above and left of the area", {-50, -20, 300, 200}, {0, 0}, {0, 0, 300, 200}},
      {"taller than the area shrinks to it", {10, 40, 500, 806}, {0, 200}, {10, 0, 500, 768}},
      {"wider and taller than the area", {-10, -10, 2000, 1500}, {100, 100}, {0, 0, 1024, 768}},
      {"a minimum above the area keeps the corner on it", {300, 300, 500, 900}, {0, 800}, {300, 0, 500, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitFrameOnArea(c.frame, area, c.minimum), c.fitted);
  }
  EXPECT_EQ(FitFrameOnArea({5, 5, 10, 10}, QRect(), {0, 0}), QRect(5, 5, 10, 10)) << "no area: left alone";
}

TEST(ScreenFit, ADialogShownLargerThanTheScreenAndPastItsEdgeLiesWhollyOnIt) {
  auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
  const std::unique_ptr<QObject> fitting(KeepWindowsOnScreen(application));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* content = new QWidget;
  content->setMinimumSize(50, 50);
  layout->addWidget(content);
  dialog.setGeometry(area.right() - 100, area.bottom() - 100, area.width() / 2, area.height() + 300);
  dialog.show();
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.isVisible(); }));
  EXPECT_TRUE(area.contains(dialog.geometry())) << "area " << area.width() << "x" << area.height() << ", dialog at "
                                                << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x"
                                                << dialog.height();
  EXPECT_EQ(dialog.width(), area.width() / 2) << "a size that fits is kept";
}

// Only a frame larger than the area, or one that no monitor shows, needs
// fitting; one partly past an edge (left, right or bottom) is left where it is.
TEST(ScreenFit, OnlyAnOversizedOrUnseenWindowIsFitted) {
  const QRect area(0, 0, 1024, 740);
  const std::vector<QRect> screens{{0, 0, 1024, 768}};
  struct Case {
    const char* name;
    QRect frame;
    bool fitted;
  };
  const Case cases[] = {
      {"on the area", {100, 100, 400, 300}, false},
      {"partly past the right edge", {900, 10, 300, 200}, false},
      {"partly past the bottom edge", {100, 600, 400, 300}, false},
      {"partly left of the screen", {-200, 100, 400, 300}, false},
      {"wider than the area", {0, 0, 1100, 300}, true},
      {"taller than the area", {0, 0, 300, 741}, true},
      {"wholly right of every monitor", {1030, 100, 300, 200}, true},
      {"wholly left of every monitor", {-500, 100, 300, 200}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NeedsFitOnScreen(c.frame, area, screens), c.fitted);
  }
}

// Shown, a box partly past the screen's corner stays where it was put, and
// one narrower than its title keeps its width.
TEST(ScreenFit, ABoxPastTheEdgeOrNarrowerThanItsTitleIsLeftAsItIs) {
  auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
  const std::unique_ptr<QObject> fitting(KeepWindowsOnScreen(application));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("検索終了 の長い長い題名のついた小さな箱"));
  const QRect asked(area.right() - 50, area.bottom() - 30, 120, 80);
  dialog.setGeometry(asked);
  dialog.show();
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.isVisible(); }));
  EXPECT_EQ(dialog.geometry(), asked);
}

}  // namespace
}  // namespace taruvo
