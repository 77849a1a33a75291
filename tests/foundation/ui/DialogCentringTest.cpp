// Dialogs centred as they show: the rectangle rule, and real dialogs over an
// owner, without one, sized by their own show, and placed by the program.
#include "foundation/ui/DialogCentring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdlib>
#include <memory>

#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

TEST(DialogCentring, ClientRectangles) {
  const QRect area(0, 0, 1024, 768);
  const QMargins frame(1, 20, 1, 5);
  struct Case {
    const char* name;
    QSize size;
    QPoint centre;
    QRect client;
  };
  const Case cases[] = {
      // The frame 804x497 from 110,136: the title bar above the inside.
      {"on the area's middle", {802, 472}, {512, 384}, {111, 156, 802, 472}},
      {"on an owner left of the middle", {198, 75}, {300, 200}, {201, 170, 198, 75}},
      {"an owner near the edge: kept on the area", {398, 275}, {1000, 700}, {625, 488, 398, 275}},
      {"larger than the area: its frame's corner on it, not shrunk", {1198, 875}, {512, 384}, {1, 20, 1198, 875}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CentredClientRect(c.size, frame, c.centre, area), c.client);
  }
}

QPoint FrameCentre(const QWidget& window) {
  return window.geometry().marginsAdded(ExpectedFrameMargins(window)).center();
}

// Whether two middles lie within a pixel (odd sizes round).
bool SameMiddle(const QPoint& a, const QPoint& b) {
  const QPoint d = a - b;
  return std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1;
}

TEST(DialogCentring, DialogsStandCentredOnTheirOwnerOrTheScreenAsTheyShow) {
  const std::unique_ptr<QObject> filter(
      CentreDialogsAsShown(*qobject_cast<QApplication*>(QCoreApplication::instance())));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  {
    // The first window of all, with no owner and no other frame to go by.
    QDialog dialog;
    dialog.resize(300, 200);
    dialog.show();
    EXPECT_PRED2(SameMiddle, FrameCentre(dialog), area.center());
  }
  QDialog owner;
  owner.setGeometry(area.left() + 40, area.top() + 60, 600, 500);
  owner.show();
  ASSERT_TRUE(test::WaitUntil([&] { return owner.isVisible(); }));
  {
    // Over its owner: the frames' middles meet.
    QDialog dialog(&owner);
    dialog.resize(300, 200);
    dialog.show();
    EXPECT_PRED2(SameMiddle, FrameCentre(dialog), FrameCentre(owner));
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_Moved)) << "the place is not one the program gave";
    // Shown again elsewhere it is centred again.
    dialog.hide();
    owner.move(owner.pos() + QPoint(30, 20));
    dialog.show();
    EXPECT_PRED2(SameMiddle, FrameCentre(dialog), FrameCentre(owner));
  }
  {
    // A message box takes its size in its own show: centred at that size.
    QMessageBox box(QMessageBox::Information, QStringLiteral("タルボ"),
                    QStringLiteral("メールボックスを作成しました。続けて設定を行います。"), QMessageBox::Ok, &owner);
    box.show();
    EXPECT_PRED2(SameMiddle, FrameCentre(box), FrameCentre(owner)) << box.width() << "x" << box.height();
  }
  {
    // Placed by the program (a restored placement): left where it was put.
    QDialog dialog(&owner);
    dialog.setGeometry(area.left() + 5, area.top() + 7, 300, 200);
    dialog.show();
    EXPECT_EQ(dialog.geometry(), QRect(area.left() + 5, area.top() + 7, 300, 200));
  }
}

}  // namespace
}  // namespace taruvo
