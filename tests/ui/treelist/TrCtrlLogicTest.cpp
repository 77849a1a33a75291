// The tree and list logic driven without a display: key and mouse sequences
// over the twelve-item fixture, in tree and in list mode, and the edge cases.
#include "ui/treelist/TrCtrlLogic.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/treelist/TrFixture.h"

namespace taruvo {
namespace {

using test::TrBench;

// Drives TrCtrlLogic with direct calls and compares its state and the calls it makes to a
// recording owner and surface. The two sequence tests share one table of steps: every step starts
// from the state the one before it left, so inserting or moving a step changes what later ones
// must expect. The other tests set up their own logic and vary the input. Times are passed in as
// numbers, so double clicks do not depend on a clock. Current, anchor and top are rows, while
// selected and expanded are item indexes; in tree mode row 7 is item 9, because B's two children
// are hidden.
struct Expect {
  int current, anchor, top;
  std::vector<int> selected;  // item indexes
  std::vector<int> expanded;  // item indexes with TRIF_EXPANDED
};

// One action with two expected results, since the same key or click can act differently in list
// mode, where nothing collapses.
struct Step {
  const char* name;
  std::function<void(TrBench&, int64_t time)> act;
  Expect tree;
  Expect list;
};

void Key(TrBench& b, TrKey key, bool shift = false) { b.logic.KeyDown(key, shift); }

// Four rows fit the client. End therefore gives top 6 with the tree's 10 rows and top 8 with the
// list's 12. Shift+Down to row 4 moves the top from 0 to 1, because rows 0 to 3 were showing.
// Shift+PageUp goes from the last row to the first one on the page, 9 to 6 or 11 to 8, and selects
// the rows between. Clicking A2's box in tree mode hides the current A2b: current moves to row 2
// and nothing stays selected. In list mode the same click just selects row 2.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"click A1", [](TrBench& b, int64_t t) { b.logic.LeftPress(b.TextPoint(1), {}, t); },
       {1, 1, 0, {1}, {0, 2, 9}}, {1, 1, 0, {1}, {0, 2, 9}}},
      {"Down", [](TrBench& b, int64_t) { Key(b, TrKey::kDown); },
       {2, 2, 0, {2}, {0, 2, 9}}, {2, 2, 0, {2}, {0, 2, 9}}},
      {"Shift+Down", [](TrBench& b, int64_t) { Key(b, TrKey::kDown, true); },
       {3, 2, 0, {2, 3}, {0, 2, 9}}, {3, 2, 0, {2, 3}, {0, 2, 9}}},
      {"Shift+Down scrolls", [](TrBench& b, int64_t) { Key(b, TrKey::kDown, true); },
       {4, 2, 1, {2, 3, 4}, {0, 2, 9}}, {4, 2, 1, {2, 3, 4}, {0, 2, 9}}},
      {"Ctrl+click A1 adds it",
       [](TrBench& b, int64_t t) { b.logic.LeftPress(b.TextPoint(1), Qt::ControlModifier, t); },
       {1, 1, 1, {1, 2, 3, 4}, {0, 2, 9}}, {1, 1, 1, {1, 2, 3, 4}, {0, 2, 9}}},
      {"End", [](TrBench& b, int64_t) { Key(b, TrKey::kEnd); },
       {9, 9, 6, {11}, {0, 2, 9}}, {11, 11, 8, {11}, {0, 2, 9}}},
      {"Shift+PageUp", [](TrBench& b, int64_t) { Key(b, TrKey::kPageUp, true); },
       {6, 9, 6, {6, 9, 10, 11}, {0, 2, 9}}, {8, 11, 8, {8, 9, 10, 11}, {0, 2, 9}}},
      {"Home", [](TrBench& b, int64_t) { Key(b, TrKey::kHome); },
       {0, 0, 0, {0}, {0, 2, 9}}, {0, 0, 0, {0}, {0, 2, 9}}},
      {"Right on an expanded parent moves down", [](TrBench& b, int64_t) { Key(b, TrKey::kRight); },
       {1, 1, 0, {1}, {0, 2, 9}}, {1, 1, 0, {1}, {0, 2, 9}}},
      {"Left goes to the parent", [](TrBench& b, int64_t) { Key(b, TrKey::kLeft); },
       {0, 0, 0, {0}, {0, 2, 9}}, {0, 0, 0, {0}, {0, 2, 9}}},
      {"Left on an expanded parent collapses it", [](TrBench& b, int64_t) { Key(b, TrKey::kLeft); },
       {0, 0, 0, {0}, {2, 9}}, {0, 0, 0, {0}, {0, 2, 9}}},
      {"Right on a collapsed parent expands it", [](TrBench& b, int64_t) { Key(b, TrKey::kRight); },
       {0, 0, 0, {0}, {0, 2, 9}}, {1, 1, 0, {1}, {0, 2, 9}}},
      {"click A2a", [](TrBench& b, int64_t t) { b.logic.LeftPress(b.TextPoint(3), {}, t); },
       {3, 3, 0, {3}, {0, 2, 9}}, {3, 3, 0, {3}, {0, 2, 9}}},
      {"Down to A2b", [](TrBench& b, int64_t) { Key(b, TrKey::kDown); },
       {4, 4, 1, {4}, {0, 2, 9}}, {4, 4, 1, {4}, {0, 2, 9}}},
      {"collapsing A2 while A2b is current", [](TrBench& b, int64_t t) { b.logic.LeftPress(b.BoxPoint(2), {}, t); },
       {2, 2, 1, {}, {0, 9}}, {2, 2, 1, {2}, {0, 2, 9}}},
      {"* expands everything below", [](TrBench& b, int64_t) { b.logic.Char(u'*'); },
       {2, 2, 1, {}, {0, 2, 9}}, {2, 2, 1, {2}, {0, 2, 9}}},
      {"End", [](TrBench& b, int64_t) { Key(b, TrKey::kEnd); },
       {9, 9, 6, {11}, {0, 2, 9}}, {11, 11, 8, {11}, {0, 2, 9}}},
      {"a lazy row takes its children and D stays current",
       [](TrBench& b, int64_t) { (void)b.logic.Expand(5); },
       {11, 11, 6, {13}, {0, 2, 5, 11}}, {11, 11, 8, {11}, {0, 2, 9}}},
  };
  // In the last step A3, item 5, gains two children. The items behind it move by two, so C becomes
  // item 11 and D item 13, and current follows D from row 9 to row 11 while the top stays at 6. In
  // list mode Expand changes nothing.
  return steps;
}

void RunSteps(uint32_t style) {
  TrBench b(style);
  const bool list = style & TRCS_LIST;
  int64_t time = 1000;
  for (const Step& step : Steps()) {
    SCOPED_TRACE(step.name);
    step.act(b, time);
    // A gap of 401 is already too slow for a double click, so 1000 keeps the clicks apart.
    time += 1000;  // never a double click
    const Expect& e = list ? step.list : step.tree;
    EXPECT_EQ(b.logic.CurrentRow(), e.current);
    EXPECT_EQ(b.logic.AnchorRow(), e.anchor);
    EXPECT_EQ(b.logic.GetTopRow(), e.top);
    EXPECT_EQ(b.SelectedItems(), e.selected);
    // The selection can be read in two ways, and both must agree with the same list after every
    // step.
    EXPECT_EQ(b.FlaggedItems(), e.selected);
    EXPECT_EQ(b.ExpandedItems(), e.expanded);
  }
}

TEST(TrCtrlLogic, KeyAndMouseSequenceInTreeMode) { RunSteps(0); }
TEST(TrCtrlLogic, KeyAndMouseSequenceInListMode) { RunSteps(TRCS_LIST); }

TEST(TrCtrlLogic, PreparesChildAndSiblingFlags) {
  TrBench b(0);
  struct Case {
    const char* name;
    int item;
    bool children, next;
  };
  // A3 has no children in the array yet, but being lazy it must still be flagged as having them.
  // It has no next sibling, since the item after it is B, one level up.
  const Case cases[] = {
      {"A has children and a later sibling", test::kItemA, true, true},
      {"A1 has a later sibling", test::kItemA1, false, true},
      {"A2b is the last of its level", test::kItemA2b, false, false},
      {"A3 is lazy, so it has children", test::kItemA3, true, false},
      {"D is last", test::kItemD, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint8_t f = b.owner.items[static_cast<std::size_t>(c.item)].flags;
    EXPECT_EQ((f & TRIF_HASCHILDREN) != 0, c.children);
    EXPECT_EQ((f & TRIF_HASNEXT) != 0, c.next);
  }
  EXPECT_EQ(b.logic.DeepestLevel(), 2);
  EXPECT_EQ(b.logic.GetRowCount(), 10);  // B's children are hidden
  // Items 7 and 8 are missing because B is collapsed, so from row 7 on the item index is the row
  // plus 2.
  EXPECT_EQ(b.logic.RowMap(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9, 10, 11}));
}

TEST(TrCtrlLogic, ListModeKeepsNoRowMap) {
  TrBench b(TRCS_LIST);
  EXPECT_TRUE(b.logic.RowMap().empty());
  // All twelve items are rows here, including B's hidden children, so a row number is the item
  // index.
  EXPECT_EQ(b.logic.GetRowCount(), 12);
  struct Case {
    const char* name;
    std::function<int(TrBench&)> act;
  };
  const Case cases[] = {
      {"Expand", [](TrBench& x) { return x.logic.Expand(6); }},
      {"ExpandAll", [](TrBench& x) { return x.logic.ExpandAll(0); }},
      {"Collapse", [](TrBench& x) { return x.logic.Collapse(0); }},
      {"RevealItem", [](TrBench& x) { return x.logic.RevealItem(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.act(b), 0);
  }
  b.logic.SetCurrentRow(6);
  b.logic.Char(u'+');
  b.logic.Char(u'-');
  b.logic.LeftPress(b.TextPoint(6), {}, 1000);
  b.logic.LeftPress(b.TextPoint(6), {}, 1100);  // a double click
  // The owner still hears of the double click on B, yet the expanded items stay as they were.
  EXPECT_EQ(b.ExpandedItems(), (std::vector<int>{0, 2, 9}));
  EXPECT_EQ(b.owner.calls["dblClk"], 1);
}

TEST(TrCtrlLogic, EmptyArrayIgnoresKeys) {
  test::RecordingOwner owner;
  owner.items.Clear();
  test::RecordingSurface surface;
  // The logic takes the surface in its constructor, so the surface can get its pointer to the
  // logic only afterwards; both pointers are set before the first call that may use the surface.
  TrCtrlLogic logic(owner, surface);
  surface.owner = &owner;
  surface.logic = &logic;
  logic.SetClientSize(200, 72);
  logic.SetItems(&owner.items, 80, -1, -1);
  for (TrKey key : {TrKey::kHome, TrKey::kEnd, TrKey::kUp, TrKey::kDown, TrKey::kLeft, TrKey::kRight,
                    TrKey::kPageUp, TrKey::kPageDown})
    logic.KeyDown(key, false);
  logic.Char(u'*');
  logic.Char(u'\r');
  logic.LeftPress({10, 5}, {}, 1000);
  EXPECT_EQ(logic.CurrentRow(), -1);
  EXPECT_EQ(logic.GetRowCount(), 0);
  EXPECT_EQ(owner.calls["selectionChanged"], 0);
  EXPECT_EQ(owner.calls["return"], 0);
  EXPECT_FALSE(logic.HitTest({10, 5}).has_value());
}

TEST(TrCtrlLogic, WheelSettingsAndPartialDeltas) {
  struct Case {
    const char* name;
    int lines;
    std::vector<int> deltas;
    int startTop, top;
  };
  // Four rows per page; the list mode fixture has twelve rows (greatest top 8).
  const Case cases[] = {
      {"three rows a notch", 3, {-120}, 0, 3},
      {"-100 is a page a notch", -100, {-120}, 0, 4},
      {"-50 is half a page", -50, {-120}, 0, 2},
      {"0 still scrolls a row", 0, {-120}, 0, 1},
      {"up clamps at 0", 3, {120}, 2, 0},
      {"down clamps at the greatest top", 3, {-360}, 0, 8},
      {"parts of a notch add up", 1, {-40, -40, -40}, 0, 1},
      {"parts below a notch do nothing", 1, {-60, -50}, 0, 0},
      {"direction changes cancel out", 1, {-60, 60, -60}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrBench b(TRCS_LIST);
    b.owner.wheelLines = c.lines;
    b.logic.SetTopRow(c.startTop, true);
    // Wheel returns true even when the parts do not yet add up to a row.
    for (int d : c.deltas) EXPECT_TRUE(b.logic.Wheel(d, {}, {10, 10}));
    EXPECT_EQ(b.logic.GetTopRow(), c.top);
  }
}

TEST(TrCtrlLogic, RightPressOpensMenuOnlyWithoutMovement) {
  struct Case {
    const char* name;
    bool ownerWants;
    QPoint move;
    int menus;
  };
  // The limit counts on each axis by itself and includes 5: a move of 5 across and 5 up still
  // opens the menu, 6 on one axis does not.
  const Case cases[] = {
      {"still", true, {0, 0}, 1},
      {"within 5 pixels", true, {5, -5}, 1},
      {"moved 6 pixels right", true, {6, 0}, 0},
      {"moved 6 pixels up", true, {0, -6}, 0},
      {"owner wants none", false, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrBench b(0);
    b.owner.contextMenu = c.ownerWants;
    const QPoint press = b.TextPoint(2);
    b.logic.RightPress(press, {});
    EXPECT_EQ(b.logic.CurrentRow(), 2);  // selected before the owner is asked
    b.logic.MouseMove(press + c.move, Qt::RightButton);
    EXPECT_EQ(b.logic.RightRelease(press + c.move), c.menus == 1);
    EXPECT_EQ(b.surface.contextMenus, c.menus);
  }
}

TEST(TrCtrlLogic, DoubleClicksByTimeAndDistance) {
  struct Case {
    const char* name;
    int64_t gap;
    QPoint shift;
    int dblClicks;
  };
  const Case cases[] = {
      {"quick and close", 100, {1, 1}, 1},
      {"too slow", 401, {0, 0}, 0},
      {"too far", 100, {5, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrBench b(0);
    const QPoint p = b.TextPoint(6);  // B, collapsed with children
    b.logic.LeftPress(p, {}, 1000);
    b.logic.LeftPress(p + c.shift, {}, 1000 + c.gap);
    EXPECT_EQ(b.owner.calls["dblClk"], c.dblClicks);
    // Expanding B adds its two children to the 10 rows.
    EXPECT_EQ(b.logic.GetRowCount(), c.dblClicks ? 12 : 10);  // the double click expanded B
  }
}

TEST(TrCtrlLogic, DoubleClickOnAncestorLineCollapsesIt) {
  TrBench b(TRCS_LINECOLLAPSE);
  const TrMetrics& m = b.logic.Metrics();
  // Row 3 is A2a (level 2); the line of its level-0 ancestor A is in cell 0.
  const QPoint onLine{m.leftMargin + m.cellMiddle, 3 * m.rowHeight + 2};
  const auto hit = b.logic.HitTest(onLine);
  ASSERT_TRUE(hit.has_value());
  // The part number of a line is the base less the ancestor's level, so for A at level 0 it is the
  // base itself.
  EXPECT_EQ(hit->part, kTrPartLineBase - 0);
  b.logic.LeftPress(onLine, {}, 1000);
  EXPECT_EQ(b.logic.GetRowCount(), 10);  // a single press does nothing
  b.logic.LeftDoubleClick(onLine, {}, 1100);
  // Only A loses its flag. A2 keeps its own while hidden, so it is still open when A is expanded
  // again.
  EXPECT_EQ(b.ExpandedItems(), (std::vector<int>{2, 9}));
}

TEST(TrCtrlLogic, HitTestParts) {
  TrBench b(0);
  b.logic.SetIconLayout({13, 15, 3});
  const TrMetrics& m = b.logic.Metrics();
  const int x1 = b.logic.RowX(0);
  struct Case {
    const char* name;
    QPoint point;
    std::optional<int> part;
  };
  // Mark columns are one less than the icon width apart, 12 here, so the third starts at 24 and
  // the point 25 pixels after RowX lies in it. Ten rows are showing, 0 to 9, so a y of ten row
  // heights is already past the end.
  const Case cases[] = {
      {"box", b.BoxPoint(0), kTrPartBox},
      {"first mark column", {x1 + 1, 5}, 0},
      {"third mark column", {x1 + 2 * (m.iconW - 1) + 1, 5}, 2},
      {"text", {x1 + m.markBandWidth + 3, 5}, kTrPartText},
      {"above row 0", {x1, -1}, std::nullopt},
      {"past the last row", {x1, 10 * m.rowHeight + 1}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = b.logic.HitTest(c.point);
    // Compared before the part is read, as the two points outside the rows have no hit.
    ASSERT_EQ(hit.has_value(), c.part.has_value());
    if (hit) {
      EXPECT_EQ(hit->part, *c.part);
    }
  }
  b.logic.LeftPress({x1 + 2 * (m.iconW - 1) + 1, 5}, {}, 1000);
  EXPECT_EQ(b.owner.calls["mark2"], 1);
  b.owner.items[0].flags |= TRIF_NOMARKS;
  // The same point hit mark column 0 before; without marks the text takes up that place.
  const auto noMarks = b.logic.HitTest({x1 + 1, 5});
  ASSERT_TRUE(noMarks);
  EXPECT_EQ(noMarks->part, kTrPartText);
}

TEST(TrCtrlLogic, TextCacheFollowsScrollingAndSkipsProvisionalTexts) {
  TrBench b(TRCS_LIST);
  for (int r = 0; r <= 4; ++r) (void)b.logic.RowText(r, {}, nullptr, false);
  // Five rows are asked for, one more than a page, so that row 4 is cached when the scroll brings
  // it into view.
  EXPECT_EQ(b.owner.textRequests, 5);
  b.logic.SetTopRow(1, true);  // less than a page: cached texts move with their rows
  for (int r = 1; r <= 4; ++r) EXPECT_TRUE(b.logic.IsTextCached(r)) << r;
  EXPECT_EQ(b.logic.RowText(2, {}, nullptr, false), u"A2");
  EXPECT_EQ(b.owner.textRequests, 5);
  // From 1 to 8 is seven rows, more than the page of four, so no cached row stays in view.
  b.logic.SetTopRow(8, true);  // a page or more: everything is asked again
  EXPECT_FALSE(b.logic.IsTextCached(8));

  // A text made while the store lock was refused is shown but not kept.
  b.owner.refuseTexts = true;
  EXPECT_EQ(b.logic.RowText(9, {}, nullptr, false), u"C");
  EXPECT_FALSE(b.logic.IsTextCached(9));
  // The row is noted with the surface for later, and the next request, with texts allowed again,
  // fills the cache.
  EXPECT_EQ(b.surface.laterRows, (std::vector<int>{9}));
  b.owner.refuseTexts = false;
  (void)b.logic.RowText(9, {}, nullptr, false);
  EXPECT_TRUE(b.logic.IsTextCached(9));
}

TEST(TrCtrlLogic, TipShowsOnlyForCutOffTexts) {
  TrBench b(TRCS_LIST | TRCS_TIPS);
  b.owner.texts[3] = std::u16string(40, u'x');  // 320 pixels in a 200-pixel client
  const TrMetrics& m = b.logic.Metrics();
  const int y3 = 3 * m.rowHeight + 2;
  b.logic.MouseMove({m.leftMargin + 2 * m.cellWidth + 10, y3}, {});
  EXPECT_EQ(b.surface.tipsShown, 1);
  // The tip covers the row's strip from RowX on and is as wide as the whole text plus an inset on
  // both sides, so it reaches beyond the client.
  EXPECT_EQ(b.surface.lastTip, QRect(b.logic.RowX(3), 3 * m.rowHeight, 320 + 2 * m.textInset, m.rowHeight));
  b.logic.MouseMove({b.logic.RowX(0) + 4, 2}, {});  // "A" fits
  EXPECT_EQ(b.surface.tipsShown, 1);
}

TEST(TrCtrlLogic, BadInputIsHandled) {
  // Levels that jump by more than one, and an owner that grows its array
  // without attaching it again.
  test::RecordingOwner owner;
  owner.items.Clear();
  owner.texts.clear();
  // A parent is the nearest row above with a lower level, however large the jump: the 3 hangs
  // under row 0 and the 5 under row 2, which has level 1.
  const uint16_t levels[] = {0, 3, 1, 5, 0, 2};
  for (uint16_t level : levels) {
    TRCTRLITEM item;
    item.level = level;
    item.flags = TRIF_EXPANDED;
    owner.items.Append(item);
    owner.texts.push_back(std::u16string(10000, u'\t'));
  }
  test::RecordingSurface surface;
  TrCtrlLogic logic(owner, surface);
  surface.owner = &owner;
  surface.logic = &logic;
  logic.SetClientSize(200, 72);
  logic.SetItems(&owner.items, 80, -1, -1);
  EXPECT_EQ(logic.GetRowCount(), 6);
  EXPECT_EQ(logic.GetParentRow(1), 0);
  EXPECT_EQ(logic.GetParentRow(3), 2);
  EXPECT_EQ(logic.Collapse(0), 1);
  // Collapsing row 0 hides the levels 3, 1 and 5 and leaves the two level-0 rows and the final
  // level-2 row.
  EXPECT_EQ(logic.GetRowCount(), 3);
  logic.KeyDown(TrKey::kEnd, false);
  EXPECT_EQ(logic.CurrentRow(), 2);

  // The owner's array grows past its reserve (its storage moves) behind the
  // control's back; every later event sees the array as it is now.
  const auto before = owner.items.Generation();
  for (int i = 0; i < 3000; ++i) {
    TRCTRLITEM item;
    owner.items.Append(item);
  }
  EXPECT_NE(owner.items.Generation(), before);
  logic.KeyDown(TrKey::kEnd, false);
  // The 3000 new items are visible level-0 rows, added to the 3 showing before; the first item
  // stays collapsed.
  EXPECT_EQ(logic.GetRowCount(), 3003);
  EXPECT_EQ(logic.CurrentRow(), 3002);
  owner.items.Erase(1, 3005);  // and shrinks to one item
  logic.KeyDown(TrKey::kEnd, false);
  EXPECT_EQ(logic.GetRowCount(), 1);
  // Current was row 3002, far past the new end, and must land on the one row left.
  EXPECT_EQ(logic.CurrentRow(), 0);
}

}  // namespace
}  // namespace taruvo
