// The lower pane: the layout of strip, text and attachment bar for 0, 2 and
// 3 header lines and 0 or 5 attachments in both bar orientations, the
// third-of-the-height cap, the copy menu and the exact copied texts.
#include "ui/reading/CLowerView.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>

#include "appcore/CommandIds.h"
#include "appcore/settings/SettingsFile.h"
#include "codec/linebreak/CUniStr.h"
#include "foundation/settings/AppSettings.h"
#include "ui/reading/CNestMailView.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {
namespace {

// One row of the layout table, for a client area of 600 by 400. A cx or cy of 0 leaves the bar at
// its natural size, and a bandX or bandY of -10 is expected where there is no band in that
// direction.
struct LowerLayoutCase {
  const char* name;
  int headerLines;
  int items;
  bool right;
  int cx, cy;
  QRect text;
  bool listVisible;
  QRect list;
  QRect label;
  int bandX, bandY;
};

// Worked example for two lines and five files at the bottom: the strip takes 2 * 16 + 2 = 34, the
// bar takes the label's 30 + 4 = 34 and so starts at 366, and the band lies 4 above it at 362.
// That leaves the text 362 - 34 = 328. On the right, the widest item's 100 + 4 puts the list at
// 496 and the band at 492.
TEST(LowerPaneLayout, PlacesStripTextAndBar) {
  const LowerLayoutCase cases[] = {
      {"no lines, no files", 0, 0, false, 0, 0, {0, 0, 600, 400}, false, {}, {}, -10, -10},
      {"two lines, no files", 2, 0, false, 0, 0, {0, 34, 600, 366}, false, {}, {}, -10, -10},
      {"three lines, no files, right", 3, 0, true, 0, 0, {0, 50, 600, 350}, false, {}, {}, -10, -10},
      {"two lines, five files at the bottom", 2, 5, false, 0, 0,
       {0, 34, 600, 328}, true, {62, 366, 538, 34}, {0, 366, 60, 34}, -10, 362},
      {"three lines, five files at the bottom", 3, 5, false, 0, 0,
       {0, 50, 600, 312}, true, {62, 366, 538, 34}, {0, 366, 60, 34}, -10, 362},
      {"no lines, five files on the right", 0, 5, true, 0, 0,
       {0, 0, 492, 400}, true, {496, 32, 104, 368}, {496, 0, 104, 30}, 492, -10},
      {"two lines, five files on the right", 2, 5, true, 0, 0,
       {0, 34, 492, 366}, true, {496, 66, 104, 334}, {496, 34, 104, 30}, 492, -10},
      {"CxFIList set", 0, 5, true, 150, 0,
       {0, 0, 446, 400}, true, {450, 32, 150, 368}, {450, 0, 150, 30}, 446, -10},
      {"CyFIList set", 0, 5, false, 0, 100,
       {0, 0, 600, 296}, true, {62, 300, 538, 100}, {0, 300, 60, 100}, -10, 296},
  };
  for (const LowerLayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    LowerPaneInput in;
    in.client = QRect(0, 0, 600, 400);
    in.headerLines = c.headerLines;
    in.headerLineHeight = 16;
    in.itemCount = c.items;
    in.barRight = c.right;
    in.cxFIList = c.cx;
    in.cyFIList = c.cy;
    in.label = QSize(60, 30);
    in.widestItem = QSize(100, 20);
    in.listSize = c.right ? QSize(100, 400) : QSize(600, 20);
    const LowerPaneLayout out = ComputeLowerPaneLayout(in);
    // The 2 extra pixels belong to a strip that has lines; without lines the height is 0, not 2.
    EXPECT_EQ(out.stripHeight, c.headerLines > 0 ? 16 * c.headerLines + 2 : 0);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.listVisible, c.listVisible);
    // Rows without files leave the list and label rectangles empty, so these are compared only
    // when the list is shown.
    if (c.listVisible) {
      EXPECT_EQ(out.list, c.list);
      EXPECT_EQ(out.label, c.label);
      EXPECT_EQ(out.orientation, c.right ? 1 : 0);
    }
    EXPECT_EQ(out.bandX, c.bandX);
    EXPECT_EQ(out.bandY, c.bandY);
  }
}

TEST(LowerPaneLayout, ANaturalBottomBarIsCappedAtAThirdHoweverTallTheLabel) {
  // A third of 90 is 30, so the label's height of 80 does not count. With the 4 added to it the
  // bar is 34 high, and the band starts at 90 - 34 - 4 = 52.
  LowerPaneInput in;
  in.client = QRect(0, 0, 600, 90);
  in.itemCount = 5;
  in.label = QSize(60, 80);
  in.widestItem = QSize(100, 50);
  in.listSize = QSize(600, 50);
  const LowerPaneLayout out = ComputeLowerPaneLayout(in);
  EXPECT_EQ(out.bandY, 90 - (30 + 4) - 4);
  EXPECT_EQ(out.list.height(), 30 + 4);
}

// Stands in for the real popup: it counts the calls and the menu's entries, and returns null as if
// nothing was chosen, so the test does not wait for a user.
class LowerPopupView : public CLowerView {
 public:
  QAction* RunPopup(QMenu& menu, QPoint) override {
    ++popups;
    items = menu.actions().size();
    return nullptr;
  }
  int popups = 0;
  int items = 0;
};

// Replaces the list's content with count names. The items go straight into the list widget, so the
// layout is recalculated by hand afterwards.
void FillLowerFiles(CLowerView& view, int count) {
  view.FileList().clear();
  for (int i = 0; i < count; ++i) view.FileList().addItem(QStringLiteral("file%1.txt").arg(i));
  view.RecalcLayout();
}

TEST(CLowerView, LaysOutInBothOrientations) {
  for (bool right : {false, true}) {
    SCOPED_TRACE(right ? "right" : "bottom");
    ReadingPaneSettings s;
    s.iconHorizontal = right;
    SetReadingPaneSettings(s);
    CLowerView view;
    view.resize(640, 480);
    view.show();
    view.SetHeaderLines({u"From: a", u"Subject: b", u"Date: c"});
    FillLowerFiles(view, 0);
    EXPECT_FALSE(view.FileList().isVisible());
    // The text starts right under the strip and, with no files, takes the full width and all the
    // remaining height.
    EXPECT_EQ(view.Text().geometry(), QRect(0, view.Layout().stripHeight, 640, 480 - view.Layout().stripHeight));
    EXPECT_EQ(view.Layout().stripHeight, 3 * view.HeaderLineHeight() + 2);
    FillLowerFiles(view, 5);
    EXPECT_TRUE(view.FileList().isVisible());
    EXPECT_EQ(view.LabelText(), QStringLiteral("添付ファイル"));
    EXPECT_EQ(view.Layout().orientation, right ? 1 : 0);
    const QRect text = view.Text().geometry(), list = view.FileList().geometry();
    if (right) {
      EXPECT_LT(text.right(), list.left());
      // QRect::right() is left + width - 1, so a list touching the edge of a pane 640 wide ends at
      // 639; likewise 479 for the bottom.
      EXPECT_EQ(list.right(), 639);
    } else {
      EXPECT_LT(text.bottom(), list.top());
      EXPECT_EQ(list.bottom(), 479);
      // The cap is a third of the height below the strip, not of the whole pane, and the frame is
      // added on top of it.
      EXPECT_LE(list.height(), (480 - view.Layout().stripHeight) / 3 + CLowerView::kFrameSize);
    }
    view.SetDiskFileMode(true);
    view.RecalcLayout();
    EXPECT_EQ(view.LabelText(), QStringLiteral("ディスクファイル"));
  }
  // The settings are shared by the whole program, so the defaults are put back for the tests that
  // follow.
  SetReadingPaneSettings(ReadingPaneSettings{});
}

// A single file shows whole in the bar, without a scroll bar, with large
// icons and with small ones, below the text and to its right.
TEST(CLowerView, ASingleFileFitsTheBarWithoutAScrollBar) {
  for (int small : {0, 1}) {
    for (bool right : {false, true}) {
      SCOPED_TRACE(std::to_string(small) + (right ? " right" : " bottom"));
      ReadingPaneSettings s;
      s.smallIcon = small;
      s.iconHorizontal = right;
      SetReadingPaneSettings(s);
      CLowerView view;
      view.resize(640, 480);
      view.show();
      FillLowerFiles(view, 1);
      ASSERT_TRUE(view.FileList().isVisible());
      // The list widget may delay placing its items until events are handled, so the scroll bars
      // are looked at only after that.
      QCoreApplication::processEvents();
      EXPECT_FALSE(view.FileList().verticalScrollBar()->isVisible());
      EXPECT_FALSE(view.FileList().horizontalScrollBar()->isVisible());
    }
  }
  SetReadingPaneSettings(ReadingPaneSettings{});
}

// The text pane wraps by the program's line-breaking characters: with the
// settings of SETTING.DAT no wrapped line starts with "。" or ends with "「",
// in the mail window's pane and in the nested-mail window's.
TEST(CLowerView, WrappedLinesKeepTheLineBreakingRules) {
  AppSettings app;
  ResetSettings(app);
  ReadingPaneSettings s;
  // Equal limits fix the wrapping width at 10 columns whatever the pane's width, so the 18
  // characters of the text have to wrap.
  s.textMinCols = s.textMaxCols = 10;
  SetReadingPaneSettings(s);
  // Applied after SetReadingPaneSettings, which installs a whole set of values and would otherwise
  // replace the line-breaking characters taken from app.
  ApplyAppSettingsToReadingPane(app);
  const std::u16string text = u"あいうえお。かきくけ「こ」さしすせそ";
  CLowerView lower;
  lower.Text().SetText(text);
  CNestMailView nested;
  nested.ShowNestedMail({u"Subject: nested"}, std::make_shared<CUniStr>(text), {});
  // The cast gives both list entries the same pointer type, which the braced list needs.
  for (CLowerView* view : {&lower, static_cast<CLowerView*>(&nested)}) {
    SCOPED_TRACE(view == &lower ? "mail window" : "nested mail");
    view->resize(640, 480);
    view->show();
    const HTCtrlLogic& logic = view->Text().Logic();
    // With a single line there would be no break to check, and the loop below would pass without
    // testing anything.
    ASSERT_GT(logic.LineCount(), 1);
    for (int line = 0; line < logic.LineCount(); ++line) {
      const size_t start = logic.LineStart(line);
      const size_t end = start + static_cast<size_t>(logic.LineLength(line));
      SCOPED_TRACE(line);
      // The first line starts where the text starts, not at a break, so it is left out.
      if (line > 0) EXPECT_NE(text[start], u'。');
      // The end of the text is no wrap either, and an empty line has no last character to look at.
      if (end > start && end < text.size()) EXPECT_NE(text[end - 1], u'「');
    }
  }
  SetReadingPaneSettings(ReadingPaneSettings{});
}

// The body mixes CR LF, CR and LF, and each must reach the clipboard as a single LF. A single
// header line is copied without a line end, while in the copy of all lines each line has one, so
// the body follows directly.
TEST(CLowerView, CopiesHeaderLinesAndTextWithLfLineEnds) {
  LowerPopupView view;
  view.resize(500, 300);
  view.SetHeaderLines({u"From: a@b.example", u"Subject: hello"});
  view.Text().SetText(u"body\r\nline\rtwo\nend");
  struct Case { const char* name; int id; QString text; };
  const Case cases[] = {
      {"line 1", kCmdCopyHeaderLine1, QStringLiteral("From: a@b.example")},
      {"line 2", kCmdCopyHeaderLine2, QStringLiteral("Subject: hello")},
      {"all lines", kCmdCopyHeaderLines, QStringLiteral("From: a@b.example\nSubject: hello\n")},
      {"with the text", kCmdCopyHeaderAndText,
       QStringLiteral("From: a@b.example\nSubject: hello\nbody\nline\ntwo\nend")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(view.RunCopyCommand(c.id));
    EXPECT_EQ(QApplication::clipboard()->text(), c.text);
  }
  EXPECT_FALSE(view.RunCopyCommand(kCmdCopyHeaderLine3)) << "there is no third line";
  const auto items = view.CopyMenuItems();
  // Two header lines give four entries, with the one for all lines third; without any lines a
  // single entry is left, as checked at the end.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2].second, QStringLiteral("すべてをコピー(&C)"));
  // The menu opens only inside the strip.
  QContextMenuEvent inStrip(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
  // sendEvent delivers the event before it returns, so the counters can be read at once.
  QApplication::sendEvent(&view, &inStrip);
  EXPECT_EQ(view.popups, 1);
  EXPECT_EQ(view.items, 4);
  QContextMenuEvent below(QContextMenuEvent::Mouse, QPoint(5, 200), view.mapToGlobal(QPoint(5, 200)));
  QApplication::sendEvent(&view, &below);
  // The count stays at 1 because y = 200 lies below the strip of two lines.
  EXPECT_EQ(view.popups, 1);
  // No RecalcLayout follows: setting the lines must update the strip's height by itself.
  view.SetHeaderLines({});
  EXPECT_EQ(view.Layout().stripHeight, 0);
  EXPECT_EQ(view.CopyMenuItems().size(), 1u);
}

// The focus changes are reported by calling NoteChildFocus, so the view need not be shown or hold
// the real focus. Target 0 is the text and 1 the file list; SetFocusTarget sets the same value
// directly.
TEST(CLowerView, FocusGoesToTheChildLastFocused) {
  CLowerView view;
  view.resize(400, 300);
  FillLowerFiles(view, 2);
  view.NoteChildFocus(&view.FileList());
  EXPECT_EQ(view.FocusTarget(), 1);
  view.NoteChildFocus(&view.Text());
  EXPECT_EQ(view.FocusTarget(), 0);
  view.SetFocusTarget(1);
  EXPECT_EQ(view.FocusTarget(), 1);
}

}  // namespace
}  // namespace taruvo
