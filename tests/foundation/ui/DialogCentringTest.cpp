// Dialogs centred as they show: the rectangle rule, and real dialogs over
// an owner, without one, and placed by the program.
#include "foundation/ui/DialogCentring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <memory>

namespace taruvo {
namespace {

TEST(DialogCentring, FrameRectangles) {
  const QRect area(0, 0, 1024, 768);
  struct Case {
    const char* name;
    QSize frame;
    QPoint centre;
    QRect placed;
  };
  const Case cases[] = {
      {"on the area's middle", {804, 497}, {512, 384}, {110, 136, 804, 497}},
      {"on an owner left of the middle", {200, 100}, {300, 200}, {200, 150, 200, 100}},
      {"an owner near the edge: kept on the area", {400, 300}, {1000, 700}, {624, 468, 400, 300}},
      {"larger than the area: its corner on it, not shrunk", {1200, 900}, {512, 384}, {0, 0, 1200, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CentredFrameOnArea(c.frame, c.centre, area), c.placed);
  }
}

// Whether the frames' middles lie within a pixel (odd sizes round).
bool SameMiddle(const QRect& a, const QRect& b) {
  const QPoint d = a.center() - b.center();
  return std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1;
}

TEST(DialogCentring, DialogsStandCentredOnTheirOwnerOrTheScreen) {
  const std::unique_ptr<QObject> filter(CentreDialogsAsShown(*qobject_cast<QApplication*>(QCoreApplication::instance())));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QDialog owner;
  owner.setGeometry(area.left() + 40, area.top() + 30, 600, 500);
  owner.show();
  {
    // Qt's own guess centres the client rectangle a guessed frame's
    // height above the middle; the whole frame, once known, stands on it.
    QDialog dialog(&owner);
    dialog.resize(300, 200);
    dialog.show();
    EXPECT_PRED2(SameMiddle, dialog.frameGeometry(), owner.frameGeometry());
    // Laid out anew by the program while it shows: centred at its new size.
    dialog.resize(500, 260);
    EXPECT_PRED2(SameMiddle, dialog.frameGeometry(), owner.frameGeometry());
  }
  {
    QDialog dialog;
    dialog.resize(300, 200);
    dialog.show();
    EXPECT_PRED2(SameMiddle, dialog.frameGeometry(), area);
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
