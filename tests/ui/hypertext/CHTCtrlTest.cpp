// The hypertext window offscreen: painting of a link under a search hit,
// what a caret move repaints on a short and a long body, copy and drag
// data with LF line ends, Ctrl+click and the link cursor.
#include "ui/hypertext/CHTCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWindow>

#include "foundation/ui/QtText.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// Exercises the hypertext window with Qt events and grabbed images: pixels show the colour and
// underline a character got, and key, mouse and wheel events show how caret, selection and scroll
// bars answer. HTWinCtrl sets a fixed colour table and records link clicks and drags instead of
// acting on them. The helpers send events straight to a widget and turn a line and column into a
// viewport point from the control's own metrics. Tests that count repaints or need visible scroll
// bars first wait until the window is exposed.
constexpr QRgb kHTWinLinkFG = qRgb(0, 0, 255), kHTWinHitFG = qRgb(200, 0, 0), kHTWinHitBG = qRgb(255, 255, 0);

class HTWinCtrl : public CHTCtrl {
 public:
  HTWinCtrl() {
    // The kind of a colour run picks the entry: the third is for links, the fourth for search
    // hits. Only the link entry is underlined, so an underline seen below a hit must come from the
    // link run beneath it.
    const HTCOLOR table[] = {
        {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 128), false},
        {qRgb(128, 128, 128), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 128), false},
        {kHTWinLinkFG, qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 128), true},
        {kHTWinHitFG, kHTWinHitBG, qRgb(255, 255, 255), qRgb(0, 0, 128), false},
    };
    SetColorTable(table, 4);
    resize(400, 300);
  }
  void OnLinkClick(const std::u16string& link) override { clicks.push_back(link); }
  // Returning false reports that nothing was dropped. No real drag starts, which would otherwise
  // wait for the user.
  bool RunDragOut() override {
    dragged = GetSelectedText();
    return false;
  }
  using CHTCtrl::Logic;
  std::vector<std::u16string> clicks;
  std::u16string dragged;
};

// sendEvent delivers at once, so the key has been handled when this returns, whichever widget has
// the focus.
void HTWinKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(w, &release);
}

void HTWinMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods,
           Qt::MouseButton button = Qt::LeftButton) {
  // Only a press reports a button as held. A release reports none, as the button is already up,
  // and a move sent this way is a hover, not a drag.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button, buttons, mods);
  QApplication::sendEvent(w, &e);
}

void HTWinClick(QWidget* w, QPoint p, Qt::KeyboardModifiers mods) {
  HTWinMouse(w, QEvent::MouseButtonPress, p, mods);
  HTWinMouse(w, QEvent::MouseButtonRelease, p, mods);
}

// The window handle is null until the widget has a native window, so it is tested before isExposed
// is called on it.
bool HTWinExposed(QWidget& w) {
  w.show();
  return test::WaitUntil([&] { return w.windowHandle() != nullptr && w.windowHandle()->isExposed(); });
}

QPoint HTWinPointOf(const CHTCtrl& c, int line, int column) {
  const HTMetrics& m = c.Logic().Metrics();
  return {m.leftMargin + c.Logic().XOfColumn({line, column}) + 1, (line - c.Logic().Top()) * m.pitch + m.pitch / 2};
}

TEST(CHTCtrl, ALinkUnderASearchHitTakesTheHitColourAndStaysUnderlined) {
  HTWinCtrl c;
  c.SetText(u"xx http://example.com/abc xx");
  c.AddColorRun(3, 22, kHTKindLink);
  // The link covers columns 3 to 24 and the hit columns 10 to 16, the word "example". Column 5 is
  // therefore link only, 12 is both and 1 is plain.
  c.AddColorRun(10, 7, kHTKindSearchHit);
  const QImage image = c.viewport()->grab().toImage();
  const HTMetrics& m = c.Logic().Metrics();
  const int underlineY = m.textHeight - 1;
  auto underlineColour = [&](int column) {
    return image.pixel(m.leftMargin + c.Logic().XOfColumn({0, column}) + 1, underlineY);
  };
  EXPECT_EQ(underlineColour(5), kHTWinLinkFG) << "the link alone: underlined in its colour";
  EXPECT_EQ(underlineColour(12), kHTWinHitFG) << "under the hit: the hit's colour, still underlined";
  // Sampled near the top of the line, above the small letter in column 12, so the pixel shows the
  // background.
  EXPECT_EQ(image.pixel(m.leftMargin + c.Logic().XOfColumn({0, 12}) + 1, 1), kHTWinHitBG);
  EXPECT_EQ(underlineColour(1), qRgb(255, 255, 255)) << "plain text is not underlined";
}

// In a proportional font, with links in the colour of the text (one run),
// the underline lies under the link's characters and no others: the glyphs
// stand where their measured widths put them, as the underline does.
TEST(CHTCtrl, ALinksUnderlineInAProportionalFontEndsAtItsLastCharacter) {
  HTWinCtrl c;
  const HTCOLOR table[] = {
      {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 128), false},
      {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 128), false},
      {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 128), true},
  };
  // Replaces the constructor's table; three entries are enough because no search hit is added
  // here.
  c.SetColorTable(table, 3);
  c.resize(700, 200);
  const QFont font(QStringLiteral("Noto Sans CJK JP"), 12);
  c.SetTextFont(&font, 0);
  // WAVE AVATAR is full of pairs that kerning pulls together, so glyphs not placed by their
  // measured widths would show up in the blank cells checked below.
  const std::u16string text = u"<MAILER-DAEMON@mail.example.com> WAVE AVATAR";
  c.SetText(text);
  // The ">" is at 31, so the run takes columns 1 to 30 and leaves both angle brackets out.
  const int linkEnd = static_cast<int>(text.find(u'>'));
  c.AddColorRun(1, linkEnd - 1, kHTKindLink);
  const QImage image = c.viewport()->grab().toImage();
  const HTMetrics& m = c.Logic().Metrics();
  const int underlineY = m.textHeight - 1;
  int lastUnderlined = -1;
  for (int x = 0; x < image.width(); ++x) {
    // Only pure black counts, so a softened glyph edge does not shift the end that is found.
    if (image.pixel(x, underlineY) == qRgb(0, 0, 0)) lastUnderlined = x;
  }
  ASSERT_GE(lastUnderlined, 0);
  const int gtLeft = m.leftMargin + c.Logic().XOfColumn({0, linkEnd});
  const int gtRight = m.leftMargin + c.Logic().XOfColumn({0, linkEnd + 1});
  EXPECT_EQ(lastUnderlined, gtLeft - 1) << "the underline ends where \">\" begins";
  // The ink of ">" lies in its own cell, after the underline's end.
  int inkInCell = 0;
  for (int x = gtLeft; x < gtRight; ++x) {
    // Counts dark pixels and stops above the underline, so that the line itself is not taken for
    // ink of the glyph.
    for (int y = 0; y < underlineY - 1; ++y) inkInCell += qGray(image.pixel(x, y)) < 128;
  }
  EXPECT_GT(inkInCell, 0) << "\">\" is drawn in the cell the caret and the underline give it";
  // The blanks stay blank: no glyph slid into their cells along the line.
  const auto inkIn = [&](int column) {
    int ink = 0;
    const int left = m.leftMargin + c.Logic().XOfColumn({0, column});
    const int right = m.leftMargin + c.Logic().XOfColumn({0, column + 1});
    // One pixel is left out on each side, as the smoothed edge of a neighbouring glyph may reach
    // into the cell.
    for (int x = left + 1; x < right - 1; ++x) {
      for (int y = 0; y < underlineY - 1; ++y) ink += qGray(image.pixel(x, y)) < 128;
    }
    return ink;
  };
  for (size_t blank = text.find(u' '); blank != std::u16string::npos; blank = text.find(u' ', blank + 1)) {
    EXPECT_EQ(inkIn(static_cast<int>(blank)), 0) << "the blank at " << blank;
  }
}

TEST(CHTCtrl, ACaretMoveRepaintsTheSameFewLinesOnAShortAndALongBody) {
  std::vector<int> painted;
  for (int lines : {20, 20000}) {
    HTWinCtrl c;
    std::u16string text;
    for (int i = 0; i < lines; ++i) text += u"some text of a line\n";
    c.SetText(text);
    ASSERT_TRUE(HTWinExposed(c));
    c.setFocus();
    ASSERT_TRUE(test::WaitUntil([&] { return c.PaintedLines() > 0; }));
    // Paints at once, so that a first full paint still pending is counted before `before` is taken
    // and not as part of the caret move.
    c.viewport()->repaint();
    const int before = c.PaintedLines();
    HTWinKey(&c, Qt::Key_Down);
    ASSERT_TRUE(test::WaitUntil([&] { return c.PaintedLines() > before; }));
    painted.push_back(c.PaintedLines() - before);
  }
  EXPECT_EQ(painted[0], painted[1]);
  EXPECT_LE(painted[1], 3);
}

TEST(CHTCtrl, CopyAndDragOfferLfLineEnds) {
  HTWinCtrl c;
  // Holds CR LF, a lone CR and a lone LF. Each must come out as one LF, so CR LF may not turn into
  // two line ends.
  c.SetText(u"one\r\ntwo\rthree\nfour");
  c.SelectAll();
  c.Copy();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one\ntwo\nthree\nfour"));
  // The caller owns the returned data, hence the unique_ptr.
  std::unique_ptr<QMimeData> data(CHTCtrl::MakeDragData(u"a\r\nb"));
  EXPECT_EQ(data->data(QStringLiteral("text/plain;charset=utf-8")), QByteArray("a\nb"));
  EXPECT_EQ(data->text(), QStringLiteral("a\nb"));
}

TEST(CHTCtrl, CtrlClickOnALinkSelectsAndTheCursorStaysAnIBeam) {
  HTWinCtrl c;
  c.SetText(u"go http://example.com/ now");
  // The link covers columns 3 to 21, so the clicks at column 8 and the moves at column 9 are on
  // it.
  c.AddColorRun(3, 19, kHTKindLink);
  ASSERT_TRUE(HTWinExposed(c));
  HTWinClick(c.viewport(), HTWinPointOf(c, 0, 8), Qt::ControlModifier);
  EXPECT_TRUE(c.clicks.empty());
  QMouseEvent move(QEvent::MouseMove, HTWinPointOf(c, 0, 9), c.viewport()->mapToGlobal(HTWinPointOf(c, 0, 9)), Qt::NoButton,
                   Qt::NoButton, Qt::ControlModifier);
  QApplication::sendEvent(c.viewport(), &move);
  EXPECT_EQ(c.viewport()->cursor().shape(), Qt::IBeamCursor);
  QMouseEvent plain(QEvent::MouseMove, HTWinPointOf(c, 0, 9), c.viewport()->mapToGlobal(HTWinPointOf(c, 0, 9)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(c.viewport(), &plain);
  EXPECT_EQ(c.viewport()->cursor().shape(), Qt::PointingHandCursor);
  HTWinClick(c.viewport(), HTWinPointOf(c, 0, 8), Qt::NoModifier);
  // Exactly one click also shows that the Ctrl+click before it did not follow the link.
  ASSERT_EQ(c.clicks.size(), 1u);
  EXPECT_EQ(c.clicks[0], u"http://example.com/");
  // A press inside a selection drags it out; nothing dropped, the caret goes there.
  c.SelectAll();
  // Only a press is sent, without a move: the drag is started from the press itself.
  HTWinMouse(c.viewport(), QEvent::MouseButtonPress, HTWinPointOf(c, 0, 1), Qt::NoModifier);
  EXPECT_EQ(c.dragged, u"go http://example.com/ now");
  EXPECT_FALSE(c.HasSelection());
}

TEST(CHTCtrl, PageKeysAndTheWheelFollowTheScrollRules) {
  HTWinCtrl c;
  std::u16string text;
  for (int i = 0; i < 100; ++i) text += u"line\n";
  c.SetText(text);
  const int page = c.Logic().LinesPerPage();
  ASSERT_GT(page, 2);
  HTWinKey(&c, Qt::Key_PageDown);
  EXPECT_EQ(c.Logic().Top(), page);
  // The caret pages along with the view; both went from 0 to `page`.
  EXPECT_EQ(c.Logic().Caret().line, page);
  // Two half notches make one.
  for (int i = 0; i < 2; ++i) {
    // Qt counts 120 units for one wheel notch, so two events of -60 add up to one notch down,
    // which is three lines.
    QWheelEvent half(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -60), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(c.viewport(), &half);
  }
  EXPECT_EQ(c.Logic().Top(), page + 3);
  EXPECT_EQ(c.verticalScrollBar()->value(), page + 3);
  // The other direction: moving the scroll bar has to move the text as well.
  c.verticalScrollBar()->setValue(10);
  EXPECT_EQ(c.Logic().Top(), 10);
}

TEST(CHTCtrl, ALineWiderThanThePaneScrollsSidewaysToItsEnd) {
  HTWinCtrl c;
  c.SetWrapLimits(80, 160, 4);
  const std::u16string head(60, u'a');
  c.SetText(head + u" http://example.com/\nshort\n");
  c.AddColorRun(61, 19, kHTKindLink);
  ASSERT_TRUE(HTWinExposed(c));
  c.setFocus();
  QScrollBar* side = c.horizontalScrollBar();
  ASSERT_TRUE(test::WaitUntil([&] { return side->isVisible(); })) << "the wrap width is wider than the pane";
  EXPECT_GT(side->maximum(), 0);
  auto showsLink = [&] {
    const QImage image = c.viewport()->grab().toImage();
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, c.Logic().Metrics().textHeight - 1) == kHTWinLinkFG) return true;
    return false;
  };
  EXPECT_FALSE(showsLink()) << "the link lies beyond the pane's edge";
  HTWinKey(&c, Qt::Key_End);
  EXPECT_EQ(c.Logic().Caret(), (HTPos{0, 80}));
  EXPECT_GT(side->value(), 0);
  EXPECT_TRUE(showsLink()) << "End brings the line's end into the pane";
  // A click lands on the character drawn under it, scrolled or not.
  const QPoint at = HTWinPointOf(c, 0, 70) - QPoint(side->value(), 0);
  HTWinClick(c.viewport(), at, Qt::NoModifier);
  EXPECT_EQ(c.Logic().Caret(), (HTPos{0, 70}));
  HTWinKey(&c, Qt::Key_Home);
  EXPECT_EQ(side->value(), 0);
  // From column 0 the word move passes the 60 letters in one step, which takes the caret beyond
  // the pane's edge.
  HTWinKey(&c, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_GT(side->value(), 0) << "a word move past the edge follows the caret";
  EXPECT_TRUE(showsLink());
  // Wide enough for the whole wrap width: no sideways scrolling.
  c.resize(2000, 300);
  // The scroll bar hides only after the new size has been laid out, so the test waits for it
  // before it reads the value.
  ASSERT_TRUE(test::WaitUntil([&] { return !side->isVisible(); }));
  EXPECT_EQ(side->value(), 0);
}

}  // namespace
}  // namespace taruvo
