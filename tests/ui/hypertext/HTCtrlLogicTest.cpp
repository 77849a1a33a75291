// The hypertext control's rules without a window: top line and caret after
// each command over a 100-line and a 10-line text, word moves, character
// moves over surrogate pairs and combining marks, colour runs and links.
#include "ui/hypertext/HTCtrlLogic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/services/TextMeasurer.h"

namespace taruvo {
namespace {

// One column is one pixel and one line one pixel high; 30 lines per page.
constexpr HTMetrics kHTCellMetrics{1, 1, 1, 1};
// At one pixel a column, 200 pixels hold the short test lines unwrapped, so a row number is also a
// line number of the text.
constexpr int kHTWidth = 200, kHTPageLines = 30;

struct HTLogicBench {
  HTCtrlLogic logic;
  CellTextMeasurer cells;

  explicit HTLogicBench(std::u16string_view text, int pageLines = kHTPageLines) {
    logic.SetMetrics(kHTCellMetrics);
    logic.Resize(kHTWidth, pageLines);
    logic.SetText(std::make_shared<CUniStr>(text), nullptr, nullptr, &cells);
    logic.Resize(kHTWidth, pageLines);
    bool links[kHTColorKinds] = {};
    // Only this kind counts as a link, so LinkAt and the underline pass over quotes and search
    // hits.
    links[kHTKindLink] = true;
    logic.SetLinkKinds(links);
  }
};

std::u16string HTNumberedLines(int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += u'\n';
    // Adding 100 and dropping the first digit pads the number: 5 gives "105", then "05". Lines
    // have 7 characters and differ up to a count of 100; after that "00" would come again.
    const std::string line = "line " + std::to_string(100 + i).substr(1);
    text.append(line.begin(), line.end());
  }
  return text;
}

struct HTStep {
  const char* name;
  std::function<bool(HTCtrlLogic&)> act;  // returns what the command answered
  bool answer;
  int top;
  HTPos caret;
  HTPos anchor;
};

// Answers true for each key, so a key without effect shows only in the unchanged positions. The
// 100 is the page step in percent.
bool HTKeyDown(HTCtrlLogic& l, HTKey key, bool shift = false, bool ctrl = false) {
  l.KeyDown(key, shift, ctrl, 100);
  return true;
}

// The steps share one bench and each starts where the last one stopped, so adding or removing a
// step shifts what the later ones must expect. Equal caret and anchor mean no selection.
void RunHTSteps(HTLogicBench& b, const std::vector<HTStep>& steps) {
  for (const HTStep& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.act(b.logic), s.answer);
    EXPECT_EQ(b.logic.Top(), s.top);
    EXPECT_EQ(b.logic.Caret(), s.caret);
    EXPECT_EQ(b.logic.Anchor(), s.anchor);
  }
}

TEST(HTCtrlLogic, HundredLinesTopAndCaretAfterEachCommand) {
  HTLogicBench b(HTNumberedLines(100));
  ASSERT_EQ(b.logic.LineCount(), 100);
  ASSERT_EQ(b.logic.LinesPerPage(), kHTPageLines);
  // The last line may become the top one, so this is 99 and not 70. Ctrl+End stops at 71 because
  // the end position {100, 0} takes a row of its own: rows 71 to 100 fill the page.
  ASSERT_EQ(b.logic.GreatestTop(), 99);
  // Scroll calls refuse a move down past 99 where the key shortens it: at 90 ScrollPageDown
  // answers false, but Page Down goes to 99 and still moves the caret a full 30, from 60 to 90.
  // Likewise ScrollLinesDown refuses 31 from 69 and takes 30, while ScrollLinesUp cuts 200 off at
  // the top.
  const std::vector<HTStep> steps = {
      {"Ctrl+End", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kEnd, false, true); }, true, 71, {100, 0}, {100, 0}},
      {"Ctrl+Home", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kHome, false, true); }, true, 0, {0, 0}, {0, 0}},
      {"End", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kEnd); }, true, 0, {0, 7}, {0, 7}},
      {"Page Down key keeps x", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kPageDown); }, true, 30, {30, 7}, {30, 7}},
      {"Shift+Left", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft, true); }, true, 30, {30, 6}, {30, 7}},
      {"Escape collapses", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kEscape); }, true, 30, {30, 6}, {30, 6}},
      {"Home", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kHome); }, true, 30, {30, 0}, {30, 0}},
      {"scroll bar to 60", [](HTCtrlLogic& l) { l.ScrollTo(60); return true; }, true, 60, {30, 0}, {30, 0}},
      {"ScrollPageDown 60 to 90", [](HTCtrlLogic& l) { return l.ScrollPageDown(100); }, true, 90, {60, 0}, {60, 0}},
      {"ScrollPageDown refused at 90", [](HTCtrlLogic& l) { return l.ScrollPageDown(100); }, false, 90, {60, 0}, {60, 0}},
      {"Page Down key to 99", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kPageDown); }, true, 99, {90, 0}, {90, 0}},
      {"Page Down key at the end", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kPageDown); }, true, 99, {100, 0}, {100, 0}},
      {"Down at the end does nothing", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kDown); }, true, 99, {100, 0}, {100, 0}},
      {"Page Up key", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kPageUp); }, true, 69, {70, 0}, {70, 0}},
      {"ScrollLinesDown past the greatest top", [](HTCtrlLogic& l) { return l.ScrollLinesDown(31); }, false, 69, {70, 0}, {70, 0}},
      {"ScrollLinesDown 30", [](HTCtrlLogic& l) { return l.ScrollLinesDown(30); }, true, 99, {100, 0}, {100, 0}},
      {"ScrollLinesUp 0 refused", [](HTCtrlLogic& l) { return l.ScrollLinesUp(0); }, false, 99, {100, 0}, {100, 0}},
      {"ScrollLinesUp 200", [](HTCtrlLogic& l) { return l.ScrollLinesUp(200); }, true, 0, {0, 0}, {0, 0}},
      {"ScrollLinesUp at the top", [](HTCtrlLogic& l) { return l.ScrollLinesUp(1); }, false, 0, {0, 0}, {0, 0}},
      {"wheel one notch down", [](HTCtrlLogic& l) { return l.Wheel(-120, 3); }, true, 3, {0, 0}, {0, 0}},
      {"wheel two notches up", [](HTCtrlLogic& l) { return l.Wheel(240, 3); }, true, 0, {0, 0}, {0, 0}},
      {"wheel half a page", [](HTCtrlLogic& l) { return l.Wheel(-120, -50); }, true, 15, {0, 0}, {0, 0}},
      {"wheel lines 0 means 1", [](HTCtrlLogic& l) { return l.Wheel(-120, 0); }, true, 16, {0, 0}, {0, 0}},
      {"Down brings the caret into view", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kDown); }, true, 1, {1, 0}, {1, 0}},
      {"Shift+Ctrl+End selects to the end", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kEnd, true, true); }, true, 71, {100, 0}, {1, 0}},
      {"half Page Up", [](HTCtrlLogic& l) { l.KeyDown(HTKey::kPageUp, false, false, 50); return true; }, true, 56, {85, 0}, {85, 0}},
  };
  RunHTSteps(b, steps);
}

TEST(HTCtrlLogic, TenLinesWithAPageOfThirty) {
  HTLogicBench b(HTNumberedLines(10));
  ASSERT_TRUE(b.logic.AllLinesFit());
  // While all lines fit, the wheel and the scroll calls refuse, yet the Page Down key still goes
  // to the greatest top, 9. Resize resets that top even at an unchanged size and leaves the caret
  // at the end.
  const std::vector<HTStep> steps = {
      {"wheel does nothing", [](HTCtrlLogic& l) { return l.Wheel(-120, 3); }, false, 0, {0, 0}, {0, 0}},
      {"ScrollLinesDown does nothing", [](HTCtrlLogic& l) { return l.ScrollLinesDown(1); }, false, 0, {0, 0}, {0, 0}},
      {"ScrollPageDown does nothing", [](HTCtrlLogic& l) { return l.ScrollPageDown(100); }, false, 0, {0, 0}, {0, 0}},
      {"Page Down key makes line 9 the top", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kPageDown); }, true, 9, {10, 0}, {10, 0}},
      {"a new layout brings the top back", [](HTCtrlLogic& l) { l.Resize(kHTWidth, kHTPageLines); return true; }, true, 0, {10, 0}, {10, 0}},
  };
  RunHTSteps(b, steps);
}

TEST(HTCtrlLogic, WordMoves) {
  HTLogicBench b(u"foo bar  baz\n\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8 abc");
  const std::vector<HTStep> steps = {
      {"word 1", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight, false, true); }, true, 0, {0, 4}, {0, 4}},
      {"word 2 passes two blanks", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight, false, true); }, true, 0, {0, 9}, {0, 9}},
      {"to the line end", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight, false, true); }, true, 0, {0, 12}, {0, 12}},
      {"ideographs of the next line", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight, false, true); }, true, 0, {1, 3}, {1, 3}},
      {"katakana and a blank", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight, false, true); }, true, 0, {1, 8}, {1, 8}},
      {"last word", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight, false, true); }, true, 0, {1, 11}, {1, 11}},
      {"to the end of the text", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight, false, true); }, true, 0, {2, 0}, {2, 0}},
      {"back over abc", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft, false, true); }, true, 0, {1, 8}, {1, 8}},
      {"back over the blank and katakana", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft, false, true); }, true, 0, {1, 3}, {1, 3}},
      {"back over ideographs", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft, false, true); }, true, 0, {1, 0}, {1, 0}},
      {"into the previous line", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft, false, true); }, true, 0, {0, 9}, {0, 9}},
      {"back over blanks and bar", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft, false, true); }, true, 0, {0, 4}, {0, 4}},
      {"to the start", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft, false, true); }, true, 0, {0, 0}, {0, 0}},
      {"nothing before the start", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft, false, true); }, true, 0, {0, 0}, {0, 0}},
  };
  // From a line end, one step right takes the break and the next word together, {0, 12} to {1, 3}.
  // From a line start, one step left reaches the start of the word before the break, {1, 0} to {0,
  // 9}.
  RunHTSteps(b, steps);
}

TEST(HTCtrlLogic, CharacterMovesOverSurrogatesCombiningAndCrLineEnds) {
  // CR-only line ends; a combining sequence; an emoji (a surrogate pair).
  HTLogicBench b(u"e\u0301x\r\U0001F600y\rz");
  ASSERT_EQ(b.logic.LineCount(), 3);
  // Columns count UTF-16 units, so the accented e and the emoji each take two, and the caret must
  // not rest between them. A line end is one step: {0, 3} to {1, 0}.
  const std::vector<HTStep> steps = {
      {"over e and its accent", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight); }, true, 0, {0, 2}, {0, 2}},
      {"over x", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight); }, true, 0, {0, 3}, {0, 3}},
      {"over the CR", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight); }, true, 0, {1, 0}, {1, 0}},
      {"over the emoji", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kRight, true); }, true, 0, {1, 2}, {1, 0}},
      {"back over the emoji", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft); }, true, 0, {1, 0}, {1, 0}},
      {"back to the line above", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft); }, true, 0, {0, 3}, {0, 3}},
      {"back over x", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft); }, true, 0, {0, 2}, {0, 2}},
      {"back over the accented e", [](HTCtrlLogic& l) { return HTKeyDown(l, HTKey::kLeft); }, true, 0, {0, 0}, {0, 0}},
  };
  RunHTSteps(b, steps);
  b.logic.SetCaret({1, 0}, false, false);
  // The true keeps the anchor at {1, 0}, so the selection reaches the end of the text. Its CR line
  // ends come back as they are; turning them into LF is the separate work of WithLfLineEnds, which
  // makes one LF of a CRLF pair.
  b.logic.SetCaret({3, 0}, true, false);
  EXPECT_EQ(b.logic.SelectedText(), u"\U0001F600y\rz");
  EXPECT_EQ(WithLfLineEnds(u"a\r\nb\rc\nd\r"), u"a\nb\nc\nd\n");
}

TEST(HTCtrlLogic, ColourRunsTrimAtSurrogatePairsAndLinksKeepTheirUnderline) {
  HTLogicBench b(u"a\U0001F600b http://example.com/x");
  HTColorRuns& runs = b.logic.Runs();
  // The emoji takes units 1 and 2. A run from 2 to 4 starts inside it and shrinks to 3 to 4; one
  // from 0 to 2 ends inside it and shrinks to 0 to 1; one from 2 to 3 has nothing left, so Add
  // answers false. The text has 25 units, which cuts 20 plus 100 to a length of 5.
  struct Case { const char* name; uint32_t start, length; bool kept; uint32_t keptStart, keptLength; };
  const Case cases[] = {
      {"start on a low surrogate moves on", 2, 2, true, 3, 1},
      {"end before a low surrogate moves back", 0, 2, true, 0, 1},
      {"only the low surrogate: dropped", 2, 1, false, 0, 0},
      {"past the end is cut", 20, 100, true, 20, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs.Clear();
    EXPECT_EQ(runs.Add(b.logic.Text(), c.start, c.length, kHTKindSearchHit), c.kept);
    if (c.kept) {
      EXPECT_EQ(runs.Runs().at(0).start, c.keptStart);
      EXPECT_EQ(runs.Runs().at(0).length, c.keptLength);
    }
  }
  runs.Clear();
  ASSERT_TRUE(runs.Add(b.logic.Text(), 5, 20, kHTKindLink));
  // Lies over units 12 to 18 of the link added before it. The later run gives the kind there,
  // while the underline still comes from the link.
  ASSERT_TRUE(runs.Add(b.logic.Text(), 12, 7, kHTKindSearchHit));
  ASSERT_TRUE(runs.Add(b.logic.Text(), 0, 3, kHTKindQuote));
  std::vector<uint8_t> kinds;
  std::vector<bool> underline;
  runs.KindsOf(0, b.logic.Text().GetLength(), b.logic.LinkKinds(), kinds, underline);
  EXPECT_EQ(kinds[0], kHTKindQuote);
  EXPECT_EQ(kinds[5], kHTKindLink);
  EXPECT_TRUE(underline[5]);
  EXPECT_EQ(kinds[12], kHTKindSearchHit);
  EXPECT_TRUE(underline[12]) << "a search hit inside a link stays underlined";
  EXPECT_EQ(kinds[19], kHTKindLink);
  EXPECT_FALSE(underline[4]);
  // Unit 15 is under the search hit, yet the whole link from unit 5 comes back: a hit does not cut
  // the link in two.
  EXPECT_EQ(b.logic.LinkAt({0, 15}), u"http://example.com/x");
  EXPECT_EQ(b.logic.LinkAt({0, 2}), std::nullopt);
  EXPECT_TRUE(b.logic.NextRunOfKind(kHTKindSearchHit));
  EXPECT_EQ(b.logic.Caret(), (HTPos{0, 12}));
  EXPECT_TRUE(b.logic.PrevRunOfKind(kHTKindQuote));
  EXPECT_EQ(b.logic.Caret(), (HTPos{0, 0}));
  // The caret already stands at the start of the only quote run, and that run does not count as a
  // previous one.
  EXPECT_FALSE(b.logic.PrevRunOfKind(kHTKindQuote));
}

TEST(HTCtrlLogic, MousePressesLinksAndLineSelection) {
  HTLogicBench b(u"see http://a.example now\nsecond line\nthird");
  b.logic.Runs().Add(b.logic.Text(), 4, 16, kHTKindLink);
  // Adding m to a column gives its x, so m + 6 falls on the link at columns 4 to 19. An x of 0
  // lies in the margin, where a press selects whole lines.
  const int m = kHTCellMetrics.leftMargin;
  std::u16string link;
  EXPECT_EQ(b.logic.LeftPress(m + 6, 0, false, false, true, &link), HTPress::kLinkClick);
  EXPECT_EQ(link, u"http://a.example");
  EXPECT_EQ(b.logic.LeftPress(m + 6, 0, false, true, true, &link), HTPress::kCharDrag) << "Ctrl+click selects";
  b.logic.DragTo(m + 10, 1);
  b.logic.EndDrag();
  EXPECT_EQ(b.logic.SelectedText(), u"tp://a.example now\nsecond lin");
  // This point is inside the selection, so the press may begin a drag of the text and must leave
  // the selection standing. It is cleared only when the drag ends without a drop.
  EXPECT_EQ(b.logic.LeftPress(m + 1, 1, false, false, true, nullptr), HTPress::kDragOut);
  b.logic.DragOutEndedWithoutDrop(m + 1, 1);
  EXPECT_FALSE(b.logic.HasSelection());
  EXPECT_EQ(b.logic.LeftPress(0, 1, false, false, true, nullptr), HTPress::kLineDrag);
  EXPECT_EQ(b.logic.SelectedText(), u"second line\n");
  b.logic.DragTo(0, 2);
  EXPECT_EQ(b.logic.SelectedText(), u"second line\nthird");
  b.logic.DragTo(0, 0);
  EXPECT_EQ(b.logic.SelectedText(), u"see http://a.example now\nsecond line\n");
  b.logic.EndDrag();
  EXPECT_EQ(b.logic.LeftPress(0, 0, false, true, true, nullptr), HTPress::kSelectAll);
  EXPECT_EQ(b.logic.SelectedText(), b.logic.Text().Text());
  b.logic.SelectWordAt(m + 1, 1);
  EXPECT_EQ(b.logic.SelectedText(), u"second");
  // Right press, mode 1: a selection stays unless the point is on a link.
  EXPECT_EQ(b.logic.RightPress(m + 8, 1, 1, true), HTPress::kNothing);
  EXPECT_EQ(b.logic.SelectedText(), u"second");
  // On a link the selection goes and the caret moves to the point, so a lookup of the link at the
  // caret finds the one under the mouse.
  b.logic.RightPress(m + 6, 0, 1, true);
  EXPECT_FALSE(b.logic.HasSelection());
  EXPECT_EQ(b.logic.Caret(), (HTPos{0, 6}));
  EXPECT_EQ(b.logic.LinkAt(b.logic.Caret()), u"http://a.example");
}

TEST(HTCtrlLogic, ACaretMoveMarksOnlyTheLinesItTouched) {
  HTLogicBench b(HTNumberedLines(100));
  // Taking the range also empties it. Without this call the marks left by setting up the text
  // would be mixed with those of the key.
  b.logic.TakeDirty();
  b.logic.KeyDown(HTKey::kDown, false, false, 100);
  HTCtrlLogic::Dirty d = b.logic.TakeDirty();
  EXPECT_FALSE(d.all);
  EXPECT_EQ(d.first, 0);
  EXPECT_EQ(d.last, 1);
  b.logic.KeyDown(HTKey::kDown, true, false, 100);
  b.logic.KeyDown(HTKey::kDown, true, false, 100);
  b.logic.TakeDirty();
  b.logic.KeyDown(HTKey::kEscape, false, false, 100);
  d = b.logic.TakeDirty();
  EXPECT_EQ(d.first, 1) << "collapsing repaints the old selection";
  EXPECT_EQ(d.last, 3);
}

TEST(HTCtrlLogic, ResizeRewrapsOnlyWhenTheWrapWidthChanges) {
  std::u16string line(100, u'x');
  HTLogicBench b(line + u"\n" + line);
  b.logic.SetWrapLimits(20, 80, 4);
  EXPECT_EQ(b.logic.WrapColumns(), 80);
  // The width of 200 less 1 for the margin and 4 from the limits is 195, capped at 80. Each line
  // of 100 then takes rows of 80 and 20, four in all.
  EXPECT_EQ(b.logic.LineCount(), 4);
  b.logic.SetCaret({3, 5}, false, true);
  EXPECT_FALSE(b.logic.Resize(kHTWidth + 50, kHTPageLines)) << "still capped at 80 columns";
  EXPECT_TRUE(b.logic.Resize(1 + 4 + 50, kHTPageLines));
  EXPECT_EQ(b.logic.WrapColumns(), 50);
  EXPECT_EQ(b.logic.LineCount(), 4);
  // The second line starts at 101, after the first and its LF, and row 3 began at its unit 80.
  // With 50 columns the same offset, 186, is row 3, column 35. The row count stays four at both
  // widths, so it alone would not show the new wrap.
  EXPECT_EQ(b.logic.OffsetOf(b.logic.Caret()), 101u + 80u + 5u) << "the caret keeps its place in the text";
  EXPECT_TRUE(b.logic.Resize(1 + 4 + 10, kHTPageLines));
  EXPECT_EQ(b.logic.WrapColumns(), 20) << "raised to the minimum";
  EXPECT_EQ(b.logic.LineCount(), 10);
}

}  // namespace
}  // namespace taruvo
