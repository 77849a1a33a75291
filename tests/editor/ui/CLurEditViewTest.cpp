// The editor view offscreen: clicks to (line, column), the wheel, typed
// bursts and input-method events as single undo actions, keys ahead of
// shortcuts, the clipboard forms, drag and drop within the view, links and
// the status texts.
#include "editor/ui/CLurEditView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditCommandCodes.h"
#include "editor/ui/EditorMimeData.h"
#include "editor/ui/MailAddressActions.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo::test {
namespace {

// Sends a left press and release straight to the widget, with the point in that widget's own
// coordinates. sendEvent returns after the widget has handled the event, so callers can check the
// view on the next line. The release passes NoButton as the buttons still held, because the left
// one is up by then.
void ClickAt(QWidget* widget, QPoint point, Qt::KeyboardModifiers modifiers = {}) {
  const QPointF local(point), global(widget->mapToGlobal(point));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, modifiers);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, modifiers);
  QApplication::sendEvent(widget, &release);
}

// A key press as the window system delivers it: the shortcut check first.
void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
  // Whether the widget accepts the override is not looked at here, and the press follows either
  // way. A test that cares about acceptance has to send its own ShortcutOverride and keep the
  // event.
  QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
  QApplication::sendEvent(widget, &override);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
}

// Gives each test a shown, focused view of 640 by 480 with default settings. The order of the
// members matters: settings is built before the view that is constructed from it, and is destroyed
// after it. A test may also change settings later and have the view take the change up through
// ApplySettings.
class EditViewFixture : public ::testing::Test {
 protected:
  EditViewFixture() : settings(EditorSettings::Defaults()), view(settings, nullptr) {
    EditViewSettings display;
    // The tests compute points as multiples of CharWidth, so the font must have a fixed pitch. The
    // style hint asks for a monospaced substitute where this family is not installed.
    display.font = QFont(QStringLiteral("Noto Sans Mono CJK JP"), 12);
    display.font.setStyleHint(QFont::Monospace);
    view.ApplySettings(display);
    view.resize(640, 480);
    view.show();
    view.setFocus();
  }
  // Copies the line, so the result stays usable after later edits.
  std::u16string Line(int32_t i) { return std::u16string(view.Editor().Data().GetLineText(i)); }
  // The point of a text position, moved into its character cell.
  QPoint Inside(TediPosition position, int dx) { return view.PointOf(position) + QPoint(dx, view.LinePitch() / 2); }

  EditorSettings settings;
  CLurEditView view;
};

TEST_F(EditViewFixture, ClicksLandOnLineAndColumn) {
  ASSERT_TRUE(view.SetText(u"abcdef\r\nあいう\r\nshort"));
  const int cw = view.CharWidth();
  // The two expectations round differently. The position goes to the nearer edge of a cell, while
  // charIndex names the cell under the point. The cell of "b" spans cw to 2 * cw: cw + 1 gives
  // column 1 and 2 * cw - 2 gives column 2, yet both give index 1. Past the end the column stays
  // at 6 while the index goes on to 7. Below the three lines the position is {3, 0}, one line
  // beyond the last.
  struct Case {
    const char* name;
    QPoint point;
    TediPosition expected;
    int32_t charIndex;
  };
  const QPoint a0 = view.PointOf({0, 0});
  const int pitch = view.LinePitch();
  const Case kCases[] = {
      {"left half of b", a0 + QPoint(cw + 1, 2), {0, 1}, 1},
      {"right half of b", a0 + QPoint(2 * cw - 2, 2), {0, 2}, 1},
      {"past the end", a0 + QPoint(6 * cw + cw / 2, 2), {0, 6}, 6},
      {"a character width past the end", a0 + QPoint(7 * cw + 1, 2), {0, 6}, 7},
      {"second line", view.PointOf({1, 1}) + QPoint(1, pitch / 2), {1, 1}, 1},
      {"below the text", a0 + QPoint(cw, 10 * pitch), {3, 0}, 0},
      {"in the margin", QPoint(1, 2), {0, 0}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // No case expects -1, so a HitTest that leaves the index unwritten fails.
    int32_t charIndex = -1;
    EXPECT_EQ(view.HitTest(c.point, false, &charIndex), c.expected);
    EXPECT_EQ(charIndex, c.charIndex);
  }
  ClickAt(view.viewport(), view.PointOf({1, 2}) + QPoint(1, pitch / 2));
  EXPECT_EQ(view.Editor().Caret(), (TediPosition{1, 2}));
  // A shifted click moves only the caret. The anchor stays where the plain click put it, so this
  // selection runs backwards from {1, 2} to {0, 0}.
  ClickAt(view.viewport(), a0 + QPoint(1, 2), Qt::ShiftModifier);
  EXPECT_EQ(view.Editor().Anchor(), (TediPosition{1, 2}));
  EXPECT_EQ(view.Editor().Caret(), (TediPosition{0, 0}));
}

TEST_F(EditViewFixture, WheelAtMinusFiftyPercentOfTwentyLinesScrollsTen) {
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += u"line\r\n";
  ASSERT_TRUE(view.SetText(text));
  // The height is made of twenty lines, the horizontal scroll bar and the frame at top and bottom.
  // The check below makes sure that really gives twenty visible lines, since the expected
  // distances are computed from that number.
  view.resize(640, 20 * view.LinePitch() + view.horizontalScrollBar()->sizeHint().height() + 2 * view.frameWidth());
  ASSERT_EQ(view.Editor().VisibleLines(), 20);
  EditViewSettings display = view.ViewSettings();
  // A negative setting is a percentage of the visible lines: 50 % of 20 is 10 lines for each wheel
  // notch.
  display.wheelSetting = -50;
  view.ApplySettings(display);
  view.Editor().SetFirstLine(50);
  const QPoint at(50, 50);
  // An angle delta of 120 is one notch, and a negative one turns towards the user, so the first
  // line goes from 50 to 60.
  QWheelEvent down(at, view.viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase,
                   false);
  QApplication::sendEvent(view.viewport(), &down);
  EXPECT_EQ(view.Editor().FirstLine(), 60);
  // Half a notch waits for the other half.
  QWheelEvent half(at, view.viewport()->mapToGlobal(at), {}, QPoint(0, 60), Qt::NoButton, {}, Qt::NoScrollPhase, false);
  // A delta of 60 is kept and not turned into five lines. When the same event is sent again the
  // sum reaches 120, and the view goes back ten lines, from 60 to 50.
  QApplication::sendEvent(view.viewport(), &half);
  EXPECT_EQ(view.Editor().FirstLine(), 60);
  QApplication::sendEvent(view.viewport(), &half);
  EXPECT_EQ(view.Editor().FirstLine(), 50);
}

// The wheel setting is whatever SETTING.DAT held: the extremes scroll to
// the ends (a percentage of the largest size, or lines beyond any text)
// instead of overflowing, which the sanitizers would stop at.
TEST_F(EditViewFixture, WheelSettingsAtTheExtremesScrollToTheEnds) {
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += u"line\r\n";
  ASSERT_TRUE(view.SetText(text));
  view.resize(640, 20 * view.LinePitch() + view.horizontalScrollBar()->sizeHint().height() + 2 * view.frameWidth());
  struct Case {
    const char* name;
    int setting;
  };
  // The lowest value is the harder one: its magnitude, 2147483648, does not fit in 32 signed bits,
  // so it cannot simply be negated as an int32_t.
  const Case kCases[] = {{"the most negative", INT32_MIN}, {"the largest", INT32_MAX}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EditViewSettings display = view.ViewSettings();
    display.wheelSetting = c.setting;
    view.ApplySettings(display);
    view.Editor().SetFirstLine(50);
    const QPoint at(50, 50);
    // Two notches at once, so the line count is multiplied as well: 2 * 2147483647 is also beyond
    // 32 signed bits.
    QWheelEvent down(at, view.viewport()->mapToGlobal(at), {}, QPoint(0, -240), Qt::NoButton, {}, Qt::NoScrollPhase,
                     false);
    QApplication::sendEvent(view.viewport(), &down);
    EXPECT_GT(view.Editor().FirstLine(), 150);
    QWheelEvent up(at, view.viewport()->mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &up);
    EXPECT_EQ(view.Editor().FirstLine(), 0);
  }
}

TEST_F(EditViewFixture, TheHorizontalBarPagesByEightColumnsAndStepsByOne) {
  ASSERT_TRUE(view.SetText(std::u16string(300, u'x') + u"\r\n"));
  QScrollBar* bar = view.horizontalScrollBar();
  // With a page step of 8 or less, the bar's own paging could give the same result as the view's
  // eight columns, and the checks below would prove nothing.
  ASSERT_GT(bar->pageStep(), 8) << "the bar's own page would move farther";
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view.Editor().FirstColumn(), 8);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(view.Editor().FirstColumn(), 9);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(view.Editor().FirstColumn(), 1);
  // From column 1 a page back would be -7; the view stops at 0.
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(view.Editor().FirstColumn(), 0);
}

TEST_F(EditViewFixture, ATypedBurstIsOneUndoAction) {
  ASSERT_TRUE(view.SetText(u""));
  for (const char* key : {"h", "e", "l", "l", "o"}) {
    // The keys are posted, not sent, so all five are waiting in the queue before the view handles
    // the first one. That is what makes them a burst. The queue takes ownership of posted events,
    // hence the new. The key code counts from A: 'h' is 7 letters on, which gives Key_H.
    QApplication::postEvent(&view, new QKeyEvent(QEvent::KeyPress, Qt::Key_A + (key[0] - 'a'), Qt::NoModifier,
                                                 QString::fromLatin1(key)));
  }
  ASSERT_TRUE(WaitUntil([&] { return view.Editor().Data().LineCount() == 1 && Line(0) == u"hello"; }));
  EXPECT_EQ(view.Editor().Data().History().ActionCount(), 1u);
  // A single undo takes away the whole word, not just the last letter, and leaves zero lines
  // again.
  view.RunMenuCommand(editmenu::kUndo);
  EXPECT_EQ(view.Editor().Data().LineCount(), 0);
}

TEST_F(EditViewFixture, PreeditThenCommitIsOneActionWithTheCaretAfterIt) {
  ASSERT_TRUE(view.SetText(u"ab"));
  view.Editor().SetCaret(0, 1, false);
  // The attribute puts the input method's cursor after the second preedit character and makes it
  // visible. The preedit is held by the view alone: the text and the undo history below are still
  // untouched.
  QInputMethodEvent preedit(QStringLiteral("にほん"), {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1)});
  QApplication::sendEvent(&view, &preedit);
  EXPECT_EQ(view.Preedit(), QStringLiteral("にほん"));
  EXPECT_EQ(Line(0), u"ab");
  EXPECT_EQ(view.Editor().Data().History().ActionCount(), 0u);

  // This event has an empty preedit string, so it ends the composition and inserts the committed
  // text in one go. The caret moves from column 1 by the two committed characters to column 3.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("日本"));
  QApplication::sendEvent(&view, &commit);
  EXPECT_TRUE(view.Preedit().isEmpty());
  EXPECT_EQ(Line(0), u"a日本b");
  EXPECT_EQ(view.Editor().Caret(), (TediPosition{0, 3}));
  EXPECT_EQ(view.Editor().Data().History().ActionCount(), 1u);
  view.RunMenuCommand(editmenu::kUndo);
  EXPECT_EQ(Line(0), u"ab");
  // Undo brings back the caret as well as the text.
  EXPECT_EQ(view.Editor().Caret(), (TediPosition{0, 1}));
}

TEST_F(EditViewFixture, InputMethodQueriesDescribeTheCaretAndTheSelection) {
  ASSERT_TRUE(view.SetText(u"漢字変換"));
  view.Editor().SetCaret(0, 1, false);
  // The true extends the selection: the anchor stays at 1 and the caret goes to 3, which covers
  // the characters at 1 and 2.
  view.Editor().SetCaret(0, 3, true);
  EXPECT_EQ(view.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("漢字変換"));
  EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
  EXPECT_EQ(view.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 1);
  EXPECT_EQ(view.inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("字変"));
  const QRect caret = view.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // PointOf answers in viewport coordinates, but the input method asks in those of the view, so
  // the viewport's offset is added.
  EXPECT_EQ(caret.topLeft(), view.PointOf({0, 3}) + view.viewport()->pos());

  // A reconversion replaces the selection it was offered.
  QInputMethodEvent reconvert;
  // The replaced range is counted from the caret: from 3 - 2 = 1, two characters long, which is
  // exactly the selection. The result shows that those two characters are removed once, not once
  // for the selection and again for the range.
  reconvert.setCommitString(QStringLiteral("じへん"), -2, 2);
  QApplication::sendEvent(&view, &reconvert);
  EXPECT_EQ(Line(0), u"漢じへん換");
}

TEST_F(EditViewFixture, BoundKeysWinOverShortcuts) {
  ASSERT_TRUE(view.SetText(u"abc"));
  view.Editor().SetCaret(0, 3, false);
  // Built here and not through PressKey, because the test needs to read the event's accepted
  // state. When a widget accepts a ShortcutOverride, Qt delivers the key to it as a normal press
  // and triggers no shortcut.
  QKeyEvent undoOverride(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
  QApplication::sendEvent(&view, &undoOverride);
  EXPECT_TRUE(undoOverride.isAccepted());  // the key map's Ctrl+Z comes before any shortcut
  QKeyEvent letterOverride(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(&view, &letterOverride);
  EXPECT_FALSE(letterOverride.isAccepted());  // Ctrl+A is left to the menu
  PressKey(&view, Qt::Key_Backspace);
  EXPECT_EQ(Line(0), u"ab");
  PressKey(&view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Line(0), u"abc");
  // Tab fills with spaces up to column 8: the caret is at 3, so five spaces are added.
  PressKey(&view, Qt::Key_Tab, {}, QStringLiteral("\t"));
  PressKey(&view, Qt::Key_Return, {}, QStringLiteral("\r"));
  // Typed characters may be taken in after the press has returned, so the test waits until Return
  // has made the second line.
  ASSERT_TRUE(WaitUntil([&] { return view.Editor().Data().LineCount() == 2; }));
  EXPECT_EQ(Line(0), u"abc     ");
}

TEST_F(EditViewFixture, CopiedTextCarriesBothForms) {
  EditorSettings narrow = EditorSettings::Defaults();
  // Four columns break the ten letters into lines of 4, 4 and 2. The view is built from these
  // settings, which are declared first and so outlive it.
  narrow.columns = 4;
  CLurEditView small(narrow, nullptr);
  ASSERT_TRUE(small.SetText(u"abcdefghij"));
  small.Editor().SelectAll();
  small.RunMenuCommand(editmenu::kFormat);
  ASSERT_EQ(small.Editor().Data().LineCount(), 3);
  small.Editor().SelectAll();
  small.RunMenuCommand(editmenu::kCopy);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // The private form joins the lines that formatting had broken and ends with the one real line
  // end. The plain form below keeps each displayed line as a line of its own, for other programs.
  EXPECT_EQ(PrivateTextOf(*data), u"abcdefghij\r\n");
  EXPECT_EQ(data->text(), QStringLiteral("abcd\nefgh\nij\n"));

  ASSERT_TRUE(view.SetText(u"x"));
  view.Editor().SetCaret(0, 1, false);
  view.RunMenuCommand(editmenu::kPaste);
  EXPECT_EQ(Line(0), u"xabcdefghij");
}

TEST_F(EditViewFixture, DragWithinTheViewMovesAsOneStepAndOntoItselfDoesNothing) {
  ASSERT_TRUE(view.SetText(u"one two three"));
  view.Editor().SetCaret(0, 0, false);
  view.Editor().SetCaret(0, 4, true);  // "one "
  std::u16string privateText, plainText;
  // The data is made from the selection before any drag begins, as a real drag would carry it.
  // Both drops below use the same data.
  ASSERT_TRUE(view.Editor().MakeSelectionData(privateText, plainText));
  const auto data = MakeEditorMimeData(privateText, plainText);

  // Between BeginSelfDrag and EndSelfDrag the view knows that the dropped text is its own
  // selection, so a drop can move it and not insert a second copy.
  view.BeginSelfDrag(false);
  // Column 2 lies inside the selected range 0 to 4. The drop is refused, and neither the text nor
  // the history changes.
  EXPECT_FALSE(view.DropData(*data, Inside({0, 2}, 1), true, false));
  view.EndSelfDrag(false);
  EXPECT_EQ(Line(0), u"one two three");
  EXPECT_EQ(view.Editor().Data().History().ActionCount(), 0u);

  view.BeginSelfDrag(false);
  // Column 13 is the end of the line. Inserting "one " there and removing the first four
  // characters makes one action, so a single undo restores both places.
  EXPECT_TRUE(view.DropData(*data, view.PointOf({0, 13}) + QPoint(1, 2), true, false));
  view.EndSelfDrag(true);
  EXPECT_EQ(Line(0), u"two threeone ");
  EXPECT_EQ(view.Editor().Data().History().ActionCount(), 1u);
  view.RunMenuCommand(editmenu::kUndo);
  EXPECT_EQ(Line(0), u"one two three");
}

// Keeps each address it was given: (1 new mail, 2 address book, address).
struct RecordedMailAddressActions final : MailAddressActions {
  // The addresses arrive as string views, so they are copied to be compared after the click is
  // over.
  std::vector<std::pair<int, std::u16string>> calls;
  void NewMailTo(std::u16string_view address) override { calls.emplace_back(1, std::u16string(address)); }
  void ShowInAddressBook(std::u16string_view address) override { calls.emplace_back(2, std::u16string(address)); }
};

// A link goes to the shell's gate (which opens web and ftp links and
// refuses the others with its message); an address starts a new mail.
TEST_F(EditViewFixture, LinksGoToTheShellsGateAndAddressesToANewMail) {
  std::vector<QUrl> opened;
  // The opener keeps a reference to the local vector, and the address actions are a local object
  // too. Both are taken out again at the end of the test so that no later test calls into them.
  const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  RecordedMailAddressActions addresses;
  SetMailAddressActions(&addresses);
  ScriptedPrompt prompt;
  ASSERT_TRUE(view.SetText(
      u"https://example.jp/a\r\nmailto:who@example.jp\r\nfriend@example.jp\r\ntelnet://host.example\r\nftp://ftp.example.jp/f"));
  const int cw = view.CharWidth();
  for (int line = 0; line < 5; ++line) {
    ClickAt(view.viewport(), view.PointOf({line, 2}) + QPoint(cw / 4, 2));
  }
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].toString(), QStringLiteral("https://example.jp/a"));
  EXPECT_EQ(opened[1].toString(), QStringLiteral("ftp://ftp.example.jp/f"));
  EXPECT_EQ(addresses.calls, (std::vector<std::pair<int, std::u16string>>{{1, u"who@example.jp"},
                                                                       {1, u"friend@example.jp"}}));
  // telnet: refused by the gate with its message, and nothing asked.
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, RefusalMessage(ShellRefusal::Link, u"telnet://host.example"));
  SetMailAddressActions(nullptr);
  SetUrlOpener(previous);
}

// ClickedEMailAddress decides what a click on an address does; the link
// menu's own items do what they say whatever it holds. With
// ShowShellExecuteError off, a link the desktop fails to open is not told.
TEST_F(EditViewFixture, AClickedAddressFollowsClickedEMailAddressAndOpenErrorsFollowTheirSetting) {
  RecordedMailAddressActions addresses;
  SetMailAddressActions(&addresses);
  ASSERT_TRUE(view.SetText(u"friend@example.jp"));
  const QPoint onAddress = view.PointOf({0, 2}) + QPoint(view.CharWidth() / 4, 2);
  // With 0 a click starts a new mail, with 1 it shows the address book, and with 2 it does
  // nothing.
  const struct {
    int setting;
    std::vector<std::pair<int, std::u16string>> calls;
  } kCases[] = {{0, {{1, u"friend@example.jp"}}}, {1, {{2, u"friend@example.jp"}}}, {2, {}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.setting);
    EditViewSettings display = view.ViewSettings();
    display.clickedEMailAddress = c.setting;
    view.ApplySettings(display);
    addresses.calls.clear();
    ClickAt(view.viewport(), onAddress);
    EXPECT_EQ(addresses.calls, c.calls);
    addresses.calls.clear();
    // Both commands act on the clicked address under each setting, even 2, where the click itself
    // did nothing.
    view.RunMenuCommand(editmenu::kMailTo);
    view.RunMenuCommand(editmenu::kRidoZed);
    EXPECT_EQ(addresses.calls, (std::vector<std::pair<int, std::u16string>>{{1, u"friend@example.jp"},
                                                                         {2, u"friend@example.jp"}}));
  }
  SetMailAddressActions(nullptr);

  // Returning false plays a desktop that could not open the link.
  const UrlOpener previous = SetUrlOpener([](const QUrl&) { return false; });
  ScriptedPrompt prompt;
  ASSERT_TRUE(view.SetText(u"https://example.jp/a"));
  for (const bool show : {false, true}) {
    SCOPED_TRACE(show);
    EditViewSettings display = view.ViewSettings();
    display.showOpenErrors = show;
    view.ApplySettings(display);
    // The prompt's history keeps growing through the loop, so each pass compares with the count
    // just before its click.
    const size_t before = prompt.History().size();
    ClickAt(view.viewport(), view.PointOf({0, 2}) + QPoint(view.CharWidth() / 4, 2));
    EXPECT_EQ(prompt.History().size(), before + (show ? 1u : 0u));
  }
  SetUrlOpener(previous);
}

// Quoted lines, links and marked characters are drawn on their own
// backgrounds, and the link kinds of "Clickable" decide what is a link.
TEST_F(EditViewFixture, QuotesLinksAndMarksHaveTheirBackgroundsAndLinkKindsDecideLinks) {
  view.Editor().SetQuoteMark(u">");
  ASSERT_TRUE(view.SetText(u"> quoted\r\nsee https://example.jp/a\r\nｱ plain"));
  EditViewSettings display = view.ViewSettings();
  display.quotedBackground = QColor(0xFF, 0xEE, 0x00);
  display.linkBackground = QColor(0x00, 0xEE, 0xFF);
  // Each background gets a colour of its own, so a pixel tells which rule painted it.
  display.markedBackground = QColor(0xEE, 0x00, 0xFF);
  view.ApplySettings(display);
  const QImage image = view.viewport()->grab().toImage();
  // Reads the top left corner of a cell, where the glyph is expected to leave the background
  // visible. The image is grabbed from the viewport, so PointOf needs no offset, but it is in
  // device pixels and the point must be scaled.
  const auto backgroundAt = [&](TediPosition at) {
    const QPoint p = view.PointOf(at) * image.devicePixelRatio();
    return image.pixelColor(p.x(), p.y());
  };
  EXPECT_EQ(backgroundAt({0, 3}), display.quotedBackground);
  EXPECT_EQ(backgroundAt({1, 6}), display.linkBackground);
  EXPECT_EQ(backgroundAt({2, 0}), display.markedBackground);
  EXPECT_EQ(backgroundAt({2, 3}), display.background);

  ASSERT_TRUE(view.SetText(u"https://example.jp/a who@example.jp"));
  // The kinds are bits: 4 and 8 each find one of the two links in the line, 12 is both together,
  // and 0 finds none.
  for (const auto& [kinds, count] : {std::pair{0u, 0u}, {4u, 1u}, {8u, 1u}, {12u, 2u}}) {
    SCOPED_TRACE(kinds);
    settings.SetLinkKinds(kinds);
    // The view takes up the changed link kinds here, without the text being set again.
    view.ApplySettings(display);
    EXPECT_EQ(view.Editor().Data().Line(0).LinkRuns().size(), count);
  }
}

TEST_F(EditViewFixture, StatusTextsFollowTheCaret) {
  ASSERT_TRUE(view.SetText(u"abc\r\nｱｲ"));
  view.Editor().SetCaret(1, 1, false);
  EXPECT_EQ(view.LineStatus(), QStringLiteral("2行"));
  EXPECT_EQ(view.ColumnStatus(), QStringLiteral("2列"));
  EXPECT_EQ(view.TotalStatus(), QStringLiteral("全2行"));
  EXPECT_EQ(view.CheckStatus(), ToQString(CLurEditView::kJisWarning));
  view.Editor().SetCaret(0, 2, false);
  EXPECT_TRUE(view.CheckStatus().isEmpty());
}

TEST_F(EditViewFixture, ContextMenuOffersTheViewsCommands) {
  ASSERT_TRUE(view.SetText(u"text"));
  std::unique_ptr<QMenu> menu = view.MakeContextMenu();
  QStringList ids;
  // Each action carries its command number as its object name. Separators have no command and are
  // left out, so the lists below fix the order of the items but not their grouping.
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) ids << action->objectName();
  }
  EXPECT_EQ(ids.join(QLatin1Char(',')),
            QStringLiteral("57643,57644,57635,57634,57637,57632,57642,32836,32837,32834,32776,205,204,32867,32897,"
                           "32959,32891"));
  // The items the main menu holds carry its labels.
  QStringList labels;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) labels << action->text();
  }
  EXPECT_EQ(labels.join(QLatin1Char('|')),
            QStringLiteral("元に戻す(&U)|やり直し(&R)|切り取り(&T)|コピー(&C)|貼り付け(&P)|削除(&D)|すべてを選択(&A)|"
                           "引用符つき貼り付け(&Q)|ファイル貼り付け(&F)...|整形(&W)|自動整形(&V)|予約(&S)|"
                           "予約キャンセル(&K)|編集キャンセル(&E)|添付ファイル(&A)...|"
                           "予約元のウィンドウ/アーティクル(&Z)|内蔵エディタ設定(&E)..."));
  view.Editor().SetCaret(0, 0, false);
  // Selects "te", which gives the cut something to take; "xt" remains.
  view.Editor().SetCaret(0, 2, true);
  EXPECT_TRUE(view.IsMenuCommandEnabled(editmenu::kCut));
  view.RunMenuCommand(editmenu::kCut);
  EXPECT_EQ(Line(0), u"xt");
}

}  // namespace
}  // namespace taruvo::test
