// The dialog and bar bases: a wizard that skips pages switched off, the
// size-grip dialog, and the left bar resized at its right edge.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/bars/BarWidthLimits.h"
#include "ui/bars/CRightEdgeResizeableDialogBar.h"
#include "ui/bars/CSGDialog.h"
#include "ui/bars/CXWizardSheet.h"

namespace taruvo {
namespace {

// Page lets a test decide the outcome of a step: Validate() answers with the plain field `valid`,
// which starts true. Wizard puts three such pages into one sheet, and the sheet tests drive it by
// button clicks or direct calls and read back the id of the page shown. The grip and bar width
// tests check the pure geometry functions with fixed numbers first and then the live widgets,
// where the bar's strip is dragged by mouse events sent straight to it.
class Page : public CXWizardPage {
 public:
  using CXWizardPage::CXWizardPage;
  bool Validate() override { return valid; }
  bool valid = true;
};

struct Wizard {
  CXWizardSheet sheet;
  Page* pages[3];
  // Page ids are the index plus 100, so pages[0] to pages[2] are 100, 101 and 102 in the
  // expectations below.
  Wizard() {
    for (int i = 0; i < 3; ++i) {
      pages[i] = new Page(100 + i);
      sheet.AddPage(pages[i]);
    }
  }
  // Buttons are looked up by object name, which is the button id in decimal; the result is null
  // when the sheet has no such child.
  QPushButton* Button(int id) { return sheet.findChild<QPushButton*>(QString::number(id)); }
  int Shown() const { return sheet.CurrentPage()->PageId(); }
};

TEST(CXWizardSheet, DisabledMiddlePageIsSkippedBothWays) {
  Wizard w;
  // With 101 off, one click on Next goes from 100 to 102. That page is then the last one, so Next
  // gives way to Finish, and one click on Back returns to 100.
  w.pages[1]->SetPageEnabled(false);
  w.sheet.show();
  EXPECT_EQ(w.Shown(), 100);
  EXPECT_FALSE(w.Button(CXWizardSheet::kBackId)->isEnabled());
  EXPECT_TRUE(w.Button(CXWizardSheet::kNextId)->isVisible());
  w.Button(CXWizardSheet::kNextId)->click();
  EXPECT_EQ(w.Shown(), 102);
  EXPECT_FALSE(w.Button(CXWizardSheet::kNextId)->isVisible());
  EXPECT_TRUE(w.Button(CXWizardSheet::kFinishId)->isVisible());
  w.Button(CXWizardSheet::kBackId)->click();
  EXPECT_EQ(w.Shown(), 100);
}

// A wizard without a caption of its own is titled by the page it shows.
TEST(CXWizardSheet, ASheetTitledByItsPagesShowsEachPagesCaption) {
  Wizard w;
  // The captions are set before TitleByPages(), which already gives the sheet the first page's
  // caption while it is still hidden.
  for (int i = 0; i < 3; ++i) w.pages[i]->setWindowTitle(QString::fromUtf16(u"ページ") + QString::number(i));
  w.sheet.TitleByPages();
  EXPECT_EQ(w.sheet.windowTitle(), QString::fromUtf16(u"ページ0"));
  w.sheet.show();
  w.Button(CXWizardSheet::kNextId)->click();
  EXPECT_EQ(w.sheet.windowTitle(), QString::fromUtf16(u"ページ1"));
  w.Button(CXWizardSheet::kBackId)->click();
  EXPECT_EQ(w.sheet.windowTitle(), QString::fromUtf16(u"ページ0"));
}

TEST(CXWizardSheet, FindsNearestEnabledPages) {
  Wizard w;
  struct Case {
    const char* name;
    std::vector<bool> enabled;
    int from;
    // An empty value means that no enabled page lies in that direction.
    std::optional<int> next, prev;
  };
  const Case cases[] = {
      {"all on", {true, true, true}, 101, 102, 100},
      {"middle off", {true, false, true}, 100, 102, std::nullopt},
      {"last two off", {true, false, false}, 100, std::nullopt, std::nullopt},
      {"first off", {false, true, true}, 102, std::nullopt, 101},
      {"unknown page", {true, true, true}, 999, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three pages are set in each round, so no case inherits a switched-off page from the one
    // before.
    for (int i = 0; i < 3; ++i) w.pages[i]->SetPageEnabled(c.enabled[static_cast<std::size_t>(i)]);
    EXPECT_EQ(w.sheet.FindNextEnabled(c.from), c.next);
    EXPECT_EQ(w.sheet.FindPrevEnabled(c.from), c.prev);
  }
}

TEST(CXWizardSheet, FailedValidationStaysOnNextAndFinish) {
  Wizard w;
  w.sheet.show();
  // A failed Validate() keeps Next() on 100. Once it passes, two calls go through 101 to 102.
  w.pages[0]->valid = false;
  w.sheet.Next();
  EXPECT_EQ(w.Shown(), 100);
  w.pages[0]->valid = true;
  w.sheet.Next();
  w.sheet.Next();
  EXPECT_EQ(w.Shown(), 102);
  // Finish() asks the shown page as well: a refusal leaves the sheet open, and only a pass ends it
  // as Accepted.
  w.pages[2]->valid = false;
  w.sheet.Finish();
  EXPECT_TRUE(w.sheet.isVisible());
  w.pages[2]->valid = true;
  w.sheet.Finish();
  EXPECT_EQ(w.sheet.result(), QDialog::Accepted);
}

TEST(CSGDialog, GripDotsAndMaximised) {
  const QRect client(0, 0, 100, 80);
  // The grip is a square of 12 in the lower right corner: 100 - 12 = 88 and 80 - 12 = 68.
  EXPECT_EQ(CSGDialog::GripRect(client), QRect(88, 68, 12, 12));
  const auto dots = CSGDialog::GripDots(client);
  EXPECT_EQ(dots[0], QRect(96, 76, 2, 2));
  EXPECT_EQ(dots[5], QRect(96, 68, 2, 2));

  CSGDialog dialog;
  dialog.resize(100, 80);
  QImage image(dialog.size(), QImage::Format_RGB32);
  dialog.render(&image);
  EXPECT_TRUE(dialog.GripDrawn());
  // (96, 76) is the top left pixel of dots[0], so the dot must really have been painted in the
  // palette's dark colour.
  EXPECT_EQ(image.pixelColor(96, 76).rgb(), dialog.palette().color(QPalette::Dark).rgb());
  dialog.showMaximized();
  dialog.render(&image);
  EXPECT_FALSE(dialog.GripDrawn());
}

TEST(BarWidthLimits, SetWidthAndDragLimits) {
  struct Case {
    const char* name;
    int width;
    std::optional<int> client;
    int result;
  };
  const Case cases[] = {
      {"ordinary", 200, 800, 200},
      {"below the least width", 5, 800, kMinBarWidth},
      {"at the client width", 800, 800, 800 - kSizingFrameWidth},
      {"beyond the client width", 900, 800, 800 - kSizingFrameWidth},
      {"minimised frame", 900, std::nullopt, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LimitBarWidth(c.width, c.client), c.result);
  }
  // Here 128 - 200 falls below the least width and 128 + 1000 is cut to 800. A drag may reach the
  // full 800, while LimitBarWidth() stops one sizing frame short of it.
  EXPECT_EQ(DraggedBarWidth(128, -200, 0, 800), kMinBarWidth);
  EXPECT_EQ(DraggedBarWidth(128, 1000, 0, 800), 800);
  EXPECT_EQ(DraggedBarWidth(128, 50, 0, 800), 178);
}

// The event is delivered before sendEvent() returns, so it can live on the stack. `buttons` is
// what is held down after the event: none for a release.
void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
  QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST(CRightEdgeResizeableDialogBar, DraggingTheStripResizesWithinLimits) {
  struct Case {
    const char* name;
    int dx;
    int width;
  };
  const Case cases[] = {
      {"wider", 60, 128 + 60},
      {"narrower than the least width", -500, kMinBarWidth},
      {"beyond the frame", 2000, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget frame;
    frame.resize(600, 400);
    // The bar is declared after its parent and so destroyed first; otherwise the frame would
    // delete a child that lives on the stack.
    CRightEdgeResizeableDialogBar bar(&frame);
    bar.resize(bar.BarWidth(), 400);
    frame.show();
    CVResizer* strip = bar.findChild<CVResizer*>(QString::number(CRightEdgeResizeableDialogBar::kResizerId));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->x(), bar.BarWidth() - kSizingFrameWidth);
    // The press is at x = 1 and the move at 1 + dx, so the pointer travels exactly dx.
    Mouse(strip, QEvent::MouseButtonPress, {1, 10}, Qt::LeftButton);
    EXPECT_TRUE(strip->Dragging());
    Mouse(strip, QEvent::MouseMove, {1 + c.dx, 10}, Qt::LeftButton);
    // The edge is taken as left + width because QRect::right() is one less than that.
    const QRect line = strip->TrackingRect();
    EXPECT_GE(line.left() + line.width(), kMinBarWidth);
    EXPECT_LE(line.left() + line.width(), 600);
    Mouse(strip, QEvent::MouseButtonRelease, {1 + c.dx, 10}, Qt::NoButton);
    EXPECT_FALSE(strip->Dragging());
    EXPECT_EQ(bar.BarWidth(), c.width);
  }
}

TEST(CRightEdgeResizeableDialogBar, InnerRectLeavesTheStripAndBorders) {
  QWidget frame;
  frame.resize(600, 400);
  CRightEdgeResizeableDialogBar bar(&frame);
  bar.resize(128, 300);
  // Borders of 2 on each side take 4 from both sizes, so 300 becomes 296 in height; the strip
  // takes its own width as well.
  EXPECT_EQ(bar.GetInnerRect(), QRect(2, 2, 128 - kSizingFrameWidth - 4, 296));
  EXPECT_EQ(bar.sizeHint(), QSize(128, CRightEdgeResizeableDialogBar::kFullHeight));
  bar.SetWidth(700);
  EXPECT_EQ(bar.BarWidth(), 600 - kSizingFrameWidth);
}

}  // namespace
}  // namespace taruvo
