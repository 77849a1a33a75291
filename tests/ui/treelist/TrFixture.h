// The twelve-row fixture of the tree and list tests (three levels, one lazy
// node) with an owner and a surface that record what the control does.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/treelist/TrCtrlLogic.h"

namespace taruvo::test {

// Items, in order (level, name): A 0 (expanded), A1 1, A2 1 (expanded),
// A2a 2, A2b 2, A3 1 (lazy), B 0, B1 1, B2 1, C 0 (expanded), C1 1, D 0.
inline constexpr int kItemA = 0, kItemA1 = 1, kItemA2 = 2, kItemA2b = 4, kItemA3 = 5, kItemB = 6, kItemC = 9,
                     kItemD = 11;

struct FixtureItem {
  const char16_t* text;
  uint16_t level;
  uint8_t flags;
};

inline void FillFixture(TrItemArray& items, std::vector<std::u16string>& texts) {
  const FixtureItem rows[] = {
      {u"A", 0, TRIF_EXPANDED}, {u"A1", 1, 0}, {u"A2", 1, TRIF_EXPANDED}, {u"A2a", 2, 0},
      {u"A2b", 2, 0},           {u"A3", 1, TRIF_LAZY}, {u"B", 0, 0},     {u"B1", 1, 0},
      {u"B2", 1, 0},            {u"C", 0, TRIF_EXPANDED}, {u"C1", 1, 0}, {u"D", 0, 0},
  };
  items.Clear();
  texts.clear();
  for (const FixtureItem& r : rows) {
    texts.emplace_back(r.text);
    TRCTRLITEM item;
    item.level = r.level;
    item.flags = r.flags;
    items.Append(item);
  }
}

// An owner that answers from a text list kept beside the items (the item's
// data is its index into `texts`), inserts two children under a lazy item,
// and counts notifications.
class RecordingOwner : public TrCtrlOwner {
 public:
  TrItemArray items;
  std::vector<std::u16string> texts;
  std::map<std::string, int> calls;
  int wheelLines = 3;
  bool contextMenu = true;
  bool refuseTexts = false;
  int textRequests = 0;

  RecordingOwner() { FillFixture(items, texts); }

  std::u16string TextOf(int item) const {
    return item >= 0 && item < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(item)] : u"";
  }

  bool OnItemMouseDown(int, QPoint) override { return ++calls["mouseDown"], false; }
  bool OnItemDblClk(int, QPoint) override { return ++calls["dblClk"], true; }
  bool OnItemContextMenu(int, QPoint) override { return ++calls["contextMenu"], contextMenu; }
  void OnReturnKey(int) override { ++calls["return"]; }
  void OnCurrentRowChanged(int) override { ++calls["currentChanged"]; }
  void OnMarkIconClick(int, int column) override { ++calls["mark" + std::to_string(column)]; }
  void OnSelectionChanged() override { ++calls["selectionChanged"]; }
  void OnScrolled(int, int) override { ++calls["scrolled"]; }
  int GetWheelScrollLines(Qt::KeyboardModifiers, int, QPoint) override { return wheelLines; }
  bool OnExpandItem(int item, int& textWidth) override {
    ++calls["expandItem"];
    const uint16_t level = static_cast<uint16_t>(items[static_cast<std::size_t>(item)].level + 1);
    TRCTRLITEM child;
    child.level = level;
    items.Insert(static_cast<std::size_t>(item) + 1, {child, child});
    texts.insert(texts.begin() + item + 1, {u"lazy-1", u"lazy-2"});
    return true;
  }
  TrTextResult GetItemText(int item, std::span<const TRCTRLMARKCELL>, QPainter*, bool wantText,
                           std::u16string& text) override {
    if (wantText) {
      ++textRequests;
      text = TextOf(item);
    }
    return refuseTexts ? TrTextResult::kProvisional : TrTextResult::kFinal;
  }
};

// A surface that measures every character 8 pixels wide and records what it
// was asked to do.
class RecordingSurface : public TrCtrlSurface {
 public:
  RecordingOwner* owner = nullptr;
  TrCtrlLogic* logic = nullptr;
  int repaintsAll = 0;
  std::vector<int> repaintedRows;
  std::vector<int> laterRows;
  int scrolledBy = 0;
  int tipsShown = 0;
  int tipsHidden = 0;
  QRect lastTip;
  int contextMenus = 0;
  int vMax = -1, vPage = -1, vPos = -1;

  void RepaintRow(int row) override { repaintedRows.push_back(row); }
  void RepaintAll() override { ++repaintsAll; }
  void RepaintRowLater(int row) override { laterRows.push_back(row); }
  void ScrollContents(int, int dy) override { scrolledBy += dy; }
  void SetVerticalBar(int maximum, int page, int position) override {
    vMax = maximum;
    vPage = page;
    vPos = position;
  }
  void SetHorizontalBar(int, int, int) override {}
  int MeasureRowText(int row) override {
    TRCTRLITEM* item = logic->GetRowItem(row);
    if (!item) return 0;
    const int width = static_cast<int>(owner->TextOf(logic->GetRowItemIndex(row)).size()) * 8;
    item->textWidth = static_cast<uint32_t>(width);
    return width;
  }
  void ShowTip(int, QRect rect) override {
    ++tipsShown;
    lastTip = rect;
  }
  void HideTip() override { ++tipsHidden; }
  void OpenContextMenu(QPoint) override { ++contextMenus; }
  int DoubleClickMs() const override { return 400; }
  int DoubleClickDistance() const override { return 4; }
};

// The logic over the fixture: 4 rows of 18 pixels per page, 200 pixels wide.
struct TrBench {
  RecordingOwner owner;
  RecordingSurface surface;
  TrCtrlLogic logic{owner, surface};

  explicit TrBench(uint32_t style) {
    surface.owner = &owner;
    surface.logic = &logic;
    logic.InitStyle(style);
    logic.SetClientSize(200, 72);
    logic.SetItems(&owner.items, 80, -1, -1);
  }
  // A point on the row's text, given the current top row.
  QPoint TextPoint(int row) const {
    const TrMetrics& m = logic.Metrics();
    return {logic.RowX(row) + m.textInset + 2, (row - logic.GetTopRow()) * m.rowHeight + m.rowMiddle};
  }
  QPoint BoxPoint(int row) const {
    const TrMetrics& m = logic.Metrics();
    return {logic.RowX(row) - m.cellWidth + m.cellMiddle, (row - logic.GetTopRow()) * m.rowHeight + m.rowMiddle};
  }
  std::vector<int> SelectedItems() const {
    std::vector<uint32_t> items;
    logic.GetSelectedItems(items);
    return {items.begin(), items.end()};
  }
  std::vector<int> ExpandedItems() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < owner.items.size(); ++i)
      if (owner.items[i].flags & TRIF_EXPANDED) out.push_back(static_cast<int>(i));
    return out;
  }
  // Items whose selected flag is set, read from the array itself.
  std::vector<int> FlaggedItems() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < owner.items.size(); ++i)
      if (owner.items[i].flags & TRIF_SELECTED) out.push_back(static_cast<int>(i));
    return out;
  }
};

}  // namespace taruvo::test
