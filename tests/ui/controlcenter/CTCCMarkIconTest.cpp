// The small mark icon: it paints its mark and passes left clicks on to the
// sibling control it names, at the same point.
#include "ui/controlcenter/CTCCMarkIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "tests/support/ui/QtWait.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/marks/CTArticleMark.h"

namespace taruvo {
namespace {

// Records each press and release with its position in this widget's own coordinates, rounded to
// whole pixels, in order of arrival.
struct ClickTarget final : QWidget {
  using QWidget::QWidget;
  std::vector<std::pair<QEvent::Type, QPoint>> clicks;
  void mousePressEvent(QMouseEvent* e) override { clicks.emplace_back(e->type(), e->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* e) override { clicks.emplace_back(e->type(), e->position().toPoint()); }
};

TEST(CTCCMarkIcon, PassesLeftClicksToTheSiblingAtTheSamePoint) {
  QWidget parent;
  auto* target = new ClickTarget(&parent);
  // The icon finds its sibling by this object name, the decimal form of the id 1001 that is passed
  // to SetMark.
  target->setObjectName(QStringLiteral("1001"));
  // The target starts 40 pixels to the right of the icon, which tells the two ways of passing a
  // point apart. A click at (5, 7) must arrive as (5, 7); mapped through the parent it would be
  // (-35, 7).
  target->setGeometry(40, 0, 100, 20);
  auto* icon = new CTCCMarkIcon(&parent);
  icon->setGeometry(0, 0, 20, 20);
  CTArticleMark marks;
  marks.LoadForFontHeight(12);
  icon->SetMark(&marks, kMarkExtra2, 1, 1001);
  EXPECT_EQ(icon->Code(), static_cast<uint32_t>(kMarkExtra2));
  parent.show();
  QImage painted(icon->size(), QImage::Format_ARGB32);
  icon->render(&painted);  // paints without complaint

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 7), QPointF(5, 7), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(icon, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 7), QPointF(5, 7), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(icon, &release);
  // The right press is sent before the wait below, so if it were passed on as well it would show
  // up as a third entry.
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 7), QPointF(5, 7), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(icon, &right);
  ASSERT_TRUE(test::WaitUntil([&] { return target->clicks.size() >= 2; }));
  EXPECT_EQ(target->clicks.size(), 2u) << "only the left button is passed on";
  EXPECT_EQ(target->clicks[0], std::make_pair(QEvent::MouseButtonPress, QPoint(5, 7)));
  EXPECT_EQ(target->clicks[1], std::make_pair(QEvent::MouseButtonRelease, QPoint(5, 7)));
}

}  // namespace
}  // namespace taruvo
