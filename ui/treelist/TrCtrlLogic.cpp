// The tree and list logic: items, rows, expansion, layout, scrolling and the
// text cache. Selection and input are in TrCtrlInput.cpp.
#include "ui/treelist/TrCtrlLogic.h"

#include <algorithm>
#include <cassert>

namespace taruvo {

// Turns the owner's flat, level-tagged item array into numbered rows, scroll limits and a small
// cache of row texts. Rebuilds run in a fixed order: PrepareItems derives the child and sibling
// flags, RebuildRows maps rows to items, the current and anchor rows are placed, and RecalcLayout
// comes last because it needs the row count. A remembered generation number tells Sync when the
// array has changed since it was attached. Rows are renumbered whenever the map changes, so
// expansion code carries positions across a rebuild as item indexes.
TrCtrlLogic::TrCtrlLogic(TrCtrlOwner& owner, TrCtrlSurface& surface) : m_owner(owner), m_surface(surface) {
  m_metrics = ComputeTrMetrics(m_fonts, m_icons, m_style);
}

void TrCtrlLogic::InitStyle(uint32_t style) {
  m_style = style & kTrStyleMask;
  m_metrics = ComputeTrMetrics(m_fonts, m_icons, m_style);
  RecalcLayout(true);
}

void TrCtrlLogic::SetStyle(uint32_t style) {
  const uint32_t keepList = m_style & TRCS_LIST;
  // The list bit decides whether rows are item indexes or go through the row map, and nothing here
  // rebuilds that map, so the current bit is carried over. A list (0x01) given 0x0A ends up as
  // 0x0B.
  m_style = (style & kTrStyleMask & ~TRCS_LIST) | keepList;
  m_metrics = ComputeTrMetrics(m_fonts, m_icons, m_style);
  ResetTextCache();
  RecalcLayout(true);
}

TRCTRLITEM* TrCtrlLogic::ItemAt(int index) const {
  // Bounded by the live array as well as the attached count, so a stale
  // attachment can never reach past the owner's storage.
  if (!m_items || index < 0 || index >= m_count || static_cast<std::size_t>(index) >= m_items->size())
    return nullptr;
  // The pointer goes into the owner's array, so code that calls OnExpandItem looks the item up
  // again by index afterwards.
  return &(*m_items)[static_cast<std::size_t>(index)];
}

int TrCtrlLogic::ItemCount() const {
  return m_items ? std::min<int>(m_count, static_cast<int>(m_items->size())) : 0;
}

void TrCtrlLogic::SetItems(TrItemArray* items, int textWidth, int firstSelected, int lastSelected) {
  m_items = items;
  m_generation = items ? items->Generation() : 0;
  m_count = items ? static_cast<int>(std::min<std::size_t>(items->size(), INT_MAX)) : 0;
  m_textWidthChars = textWidth > 0 ? textWidth : 80;
  // Must follow the assignment of m_count, because the reset walks ItemCount() items to clear
  // their measured widths.
  ResetTextCache();
  // Negative bounds become INT_MAX and -1, so the first WidenBounds call gives a correct range
  // without a special case: row 5 yields 5 to 5. In tree mode RebuildRows computes both bounds
  // afresh and these values do not survive.
  m_selFirst = firstSelected < 0 ? kEmptyFirst : firstSelected;
  m_selLast = lastSelected < 0 ? kEmptyLast : lastSelected;
  PrepareItems();
  RebuildRows();
  // An empty or detached array leaves the current row at -1; the next line brings it back to 0
  // once there are rows again.
  m_current = std::min(m_current, GetRowCount() - 1);
  if (m_current < 0 && GetRowCount() > 0) m_current = 0;
  m_anchor = m_current;
  RecalcLayout(true);
}

// Costs one comparison while the generation matches. Otherwise it repeats the work of SetItems but
// keeps the text width given earlier, since the owner supplied no new one.
void TrCtrlLogic::Sync() {
  if (!m_items || m_items->Generation() == m_generation) return;
#ifdef TARUVO_DEBUG_BUILD
  assert(!"the owner changed its item array without attaching it again");
#endif
  // Attach the array as it is now; the selection bounds are recomputed.
  const int current = m_current;
  m_generation = m_items->Generation();
  m_count = static_cast<int>(std::min<std::size_t>(m_items->size(), INT_MAX));
  ResetTextCache();
  m_selFirst = kEmptyFirst;
  m_selLast = kEmptyLast;
  if (IsList()) {
    for (int i = 0; i < m_count; ++i)
      if ((*m_items)[static_cast<std::size_t>(i)].flags & TRIF_SELECTED) WidenBounds(i);
  }
  PrepareItems();
  RebuildRows();
  // The position is kept by row number, not by item: with current row 7 and only 4 rows left it
  // becomes 3, and with no rows it becomes -1.
  m_current = std::min(current, GetRowCount() - 1);
  m_anchor = std::min(m_anchor, GetRowCount() - 1);
  RecalcLayout(true);
}

void TrCtrlLogic::SetFontSizes(const TrFontSizes& fonts) {
  m_fonts = fonts;
  m_metrics = ComputeTrMetrics(m_fonts, m_icons, m_style);
  ResetTextCache();
  RecalcLayout(true);
}

void TrCtrlLogic::SetIconLayout(const TrIconLayout& icons) {
  m_icons = icons;
  m_metrics = ComputeTrMetrics(m_fonts, m_icons, m_style);
  ResetTextCache();
  RecalcLayout(true);
}

void TrCtrlLogic::SetClientSize(int width, int height) {
  m_clientW = std::max(0, width);
  m_clientH = std::max(0, height);
  RecalcLayout(true);
}

int TrCtrlLogic::GetRowCount() const {
  return IsList() ? ItemCount() : static_cast<int>(m_rowMap.size());
}

int TrCtrlLogic::GetRowItemIndex(int row) const {
  if (!ValidRow(row)) return -1;
  const int item = IsList() ? row : m_rowMap[static_cast<std::size_t>(row)];
  // A mapped index is checked against the live array too, so a map entry beyond a shrunken array
  // answers -1.
  return ItemAt(item) ? item : -1;
}

TRCTRLITEM* TrCtrlLogic::GetRowItem(int row) const { return ItemAt(GetRowItemIndex(row)); }

int TrCtrlLogic::RowFromItem(int itemIndex) const {
  if (!ItemAt(itemIndex)) return -1;
  if (IsList()) return itemIndex;
  // The row map is in item order, so a binary search finds the row.
  auto it = std::lower_bound(m_rowMap.begin(), m_rowMap.end(), itemIndex);
  // For an item hidden under a collapsed one the search stops at a later entry, and the equality
  // test rejects it. With the map {0, 3, 4}, item 2 stops at 3 and gives -1.
  return it != m_rowMap.end() && *it == itemIndex ? static_cast<int>(it - m_rowMap.begin()) : -1;
}

// Gives the row of the item or, when it is hidden, of the nearest shown item before it. With the
// map {0, 3, 4}, item 3 gives row 1 and item 2 gives row 0. After a collapse this moves a hidden
// position to the collapsed item.
int TrCtrlLogic::RowFromItemOrEarlier(int itemIndex) const {
  if (itemIndex < 0) return -1;
  if (IsList()) return std::min(itemIndex, GetRowCount() - 1);
  auto it = std::upper_bound(m_rowMap.begin(), m_rowMap.end(), itemIndex);
  if (it == m_rowMap.begin()) return m_rowMap.empty() ? -1 : 0;
  return static_cast<int>(it - m_rowMap.begin()) - 1;
}

// Takes the nearest row above with a lower level rather than exactly one less, because levels may
// jump: a level 3 row directly below a level 1 row has that row as its parent. Top-level rows give
// -1.
int TrCtrlLogic::GetParentRow(int row) const {
  const TRCTRLITEM* item = GetRowItem(row);
  if (!item) return -1;
  for (int r = row - 1; r >= 0; --r) {
    const TRCTRLITEM* other = GetRowItem(r);
    if (other && other->level < item->level) return r;
  }
  return -1;
}

bool TrCtrlLogic::IsRowSelected(int row) const {
  const TRCTRLITEM* item = GetRowItem(row);
  return item && (item->flags & TRIF_SELECTED);
}

void TrCtrlLogic::WidenBounds(int row) {
  m_selFirst = std::min(m_selFirst, row);
  m_selLast = std::max(m_selLast, row);
}

void TrCtrlLogic::PrepareItems() {
  // One pass with a stack of items still looking for a later sibling: an
  // item gets TRIF_HASNEXT when an item of its level comes before any of a
  // lower level, and TRIF_HASCHILDREN when the next item is deeper (or it
  // is lazy). Levels may jump by more than one.
  m_deepest = 0;
  const int count = ItemCount();
  // Levels on the stack strictly increase, so at most one entry can match the new item. For levels
  // 0, 1, 1, 0: item 1 gets TRIF_HASNEXT from item 2, item 3 pops item 2 and marks item 0, and
  // items 2 and 3 stay unmarked.
  std::vector<int> open;
  for (int i = 0; i < count; ++i) {
    TRCTRLITEM& item = *ItemAt(i);
    item.flags &= static_cast<uint8_t>(~(TRIF_HASCHILDREN | TRIF_HASNEXT));
    if (!(m_style & TRCS_SECONDFONT)) item.flags &= static_cast<uint8_t>(~TRIF_SECONDFONT);
    // List rows equal item indexes, so the bounds can grow here. Tree bounds count rows and have
    // to wait for RebuildRows.
    if (IsList() && (item.flags & TRIF_SELECTED)) WidenBounds(i);
    if (item.flags & TRIF_LAZY) item.flags |= TRIF_HASCHILDREN;
    m_deepest = std::max<int>(m_deepest, item.level);
    // Looks back rather than ahead, so the flag is set after the previous item's own turn has
    // cleared it.
    if (i > 0 && ItemAt(i - 1)->level < item.level) ItemAt(i - 1)->flags |= TRIF_HASCHILDREN;
    while (!open.empty() && ItemAt(open.back())->level > item.level) open.pop_back();
    if (!open.empty() && ItemAt(open.back())->level == item.level) {
      ItemAt(open.back())->flags |= TRIF_HASNEXT;
      open.pop_back();
    }
    open.push_back(i);
  }
}

void TrCtrlLogic::RebuildRows() {
  // Cached texts are stored by position below the top row, so a new row map would attach them to
  // the wrong items.
  DropCachedTexts();
  m_rowMap.clear();
  // Leaves before the bounds are emptied, since in list mode they were already filled by SetItems
  // and PrepareItems.
  if (IsList()) return;
  m_rowMap.reserve(static_cast<std::size_t>(ItemCount()));
  m_selFirst = kEmptyFirst;
  m_selLast = kEmptyLast;
  const int count = ItemCount();
  for (int i = 0; i < count;) {
    TRCTRLITEM& item = *ItemAt(i);
    // The map size before the push is the number this row is about to get.
    if (item.flags & TRIF_SELECTED) WidenBounds(static_cast<int>(m_rowMap.size()));
    m_rowMap.push_back(i);
    ++i;
    // Skips to the next item that is not deeper: levels 0, 1, 2, 0 with item 0 collapsed give the
    // map {0, 3}. Hidden items keep TRIF_EXPANDED, so a branch opened again shows its inner
    // expansion as before.
    if (!(item.flags & TRIF_EXPANDED)) {
      // Hidden descendants lose their selection.
      for (; i < count && ItemAt(i)->level > item.level; ++i)
        ItemAt(i)->flags &= static_cast<uint8_t>(~TRIF_SELECTED);
    }
  }
}

void TrCtrlLogic::PlaceCurrentAndAnchor(int currentItem, int anchorItem) {
  m_current = RowFromItemOrEarlier(currentItem);
  m_anchor = RowFromItemOrEarlier(anchorItem);
  // Only the current row falls back to the first row; the anchor may stay at -1.
  if (m_current < 0 && GetRowCount() > 0) m_current = 0;
}

void TrCtrlLogic::TakeLazyChildren(int item, int& currentItem, int& anchorItem) {
  TRCTRLITEM* it = ItemAt(item);
  // Cleared before the owner is asked, so the item is not asked again even when the call returns
  // false.
  it->flags &= static_cast<uint8_t>(~TRIF_LAZY);
  const int before = ItemCount();
  int textWidth = 80;
  if (!m_owner.OnExpandItem(item, textWidth) || !m_items) return;
  // Items behind the expanded one move by the number of items added. If item 2 brings 3 children,
  // a current item 5 becomes 8, while indexes up to 2 stay. This relies on the children being
  // placed directly after their parent.
  const int delta = static_cast<int>(std::min<std::size_t>(m_items->size(), INT_MAX)) - before;
  if (currentItem > item) currentItem += delta;
  if (anchorItem > item) anchorItem += delta;
  // Adopting the new generation keeps the next Sync from treating this expected change as an
  // unannounced one.
  m_generation = m_items->Generation();
  m_count = static_cast<int>(std::min<std::size_t>(m_items->size(), INT_MAX));
  m_textWidthChars = textWidth > 0 ? textWidth : 80;
  m_selFirst = kEmptyFirst;
  m_selLast = kEmptyLast;
  PrepareItems();
}

int TrCtrlLogic::Expand(int row) {
  Sync();
  if (IsList()) return 0;
  const int item = GetRowItemIndex(row);
  TRCTRLITEM* it = ItemAt(item);
  if (!it || !(it->flags & TRIF_HASCHILDREN) || (it->flags & TRIF_EXPANDED)) return 0;
  // Read before the expansion, while the row map still describes the old rows.
  int currentItem = GetRowItemIndex(m_current);
  int anchorItem = GetRowItemIndex(m_anchor);
  if (it->flags & TRIF_LAZY) TakeLazyChildren(item, currentItem, anchorItem);
  // Looked up again because the owner may have changed the array while supplying children.
  ItemAt(item)->flags |= TRIF_EXPANDED;
  RebuildRows();
  PlaceCurrentAndAnchor(currentItem, anchorItem);
  RecalcLayout(true);
  m_owner.OnExpansionChanged();
  return 1;
}

int TrCtrlLogic::ExpandAll(int row) {
  Sync();
  if (IsList()) return 0;
  const int item = GetRowItemIndex(row);
  TRCTRLITEM* it = ItemAt(item);
  if (!it || !(it->flags & TRIF_HASCHILDREN)) return 0;
  m_surface.SetWaitCursor(true);
  int currentItem = GetRowItemIndex(m_current);
  int anchorItem = GetRowItemIndex(m_anchor);
  // Copied out because the item pointer may not outlive the first lazy expansion in the loop. The
  // loop reads ItemCount() at each step, so newly supplied children are visited and expanded as
  // well.
  const int level = it->level;
  // Mark the item and every descendant with children expanded in the array
  // (lazy ones take their children on the way), then build the rows once.
  for (int i = item; i < ItemCount() && (i == item || ItemAt(i)->level > level); ++i) {
    TRCTRLITEM* each = ItemAt(i);
    // Skips only this item; the descendants of one that is already expanded still get their turn.
    if (!(each->flags & TRIF_HASCHILDREN) || (each->flags & TRIF_EXPANDED)) continue;
    if (each->flags & TRIF_LAZY) TakeLazyChildren(i, currentItem, anchorItem);
    ItemAt(i)->flags |= TRIF_EXPANDED;
  }
  RebuildRows();
  PlaceCurrentAndAnchor(currentItem, anchorItem);
  RecalcLayout(true);
  m_surface.SetWaitCursor(false);
  m_owner.OnExpansionChanged();
  return 1;
}

int TrCtrlLogic::Collapse(int row) {
  Sync();
  if (IsList()) return 0;
  const int item = GetRowItemIndex(row);
  TRCTRLITEM* it = ItemAt(item);
  if (!it || !(it->flags & TRIF_HASCHILDREN) || !(it->flags & TRIF_EXPANDED)) return 0;
  const int currentItem = GetRowItemIndex(m_current);
  const int anchorItem = GetRowItemIndex(m_anchor);
  it->flags &= static_cast<uint8_t>(~TRIF_EXPANDED);
  RebuildRows();
  PlaceCurrentAndAnchor(currentItem, anchorItem);
  RecalcLayout(true);
  m_owner.OnExpansionChanged();
  // Hiding descendants clears their selected flags in RebuildRows, so a collapse can change the
  // selection as well.
  m_owner.OnSelectionChanged();
  return 1;
}

int TrCtrlLogic::RevealItem(int itemIndex) {
  Sync();
  if (IsList() || !ItemAt(itemIndex)) return 0;
  // Walks back through the ancestors, lowering the level at each one found. For levels 0, 1, 1, 2
  // and item 3, item 2 is expanded, item 1 is passed over as a sibling of that ancestor, and item
  // 0 is expanded.
  int level = ItemAt(itemIndex)->level;
  for (int i = itemIndex - 1; i >= 0 && level > 0; --i) {
    TRCTRLITEM& each = *ItemAt(i);
    if (each.level >= level) continue;
    if (each.flags & TRIF_HASCHILDREN) each.flags |= TRIF_EXPANDED;
    level = each.level;
  }
  RebuildRows();
  RecalcLayout(true);
  m_owner.OnExpansionChanged();
  // Has to come after the rebuild, because a hidden item had no row until then.
  SelectRow(RowFromItem(itemIndex), false, false);
  return 1;
}

void TrCtrlLogic::RecalcLayout(bool repaint) {
  m_surface.HideTip();
  const TrMetrics& m = m_metrics;
  const int rows = GetRowCount();
  // Counts whole rows only: a height of 100 with rows of 18 gives 5. With 20 rows the last
  // possible top row is then 15.
  m_rowsPerPage = m.rowHeight > 0 ? m_clientH / m.rowHeight : 0;
  m_maxTop = std::max(0, rows - m_rowsPerPage);
  if (m_top > m_maxTop) m_top = m_maxTop;
  m_surface.SetVerticalBar(m_maxTop, m_rowsPerPage, m_top);
  if (!(m_style & TRCS_HSCROLL)) {
    m_hpos = m_maxHpos = 0;
    m_surface.SetHorizontalBar(0, 1, 0);
  } else {
    // Summed in 64 bits, since the owner's text width times the glyph width could overflow an int.
    // The range is in cells: 1000 pixels at 20 per cell make 50, and a client width of 300 shows
    // 15, leaving 35 to scroll.
    const long long total = static_cast<long long>(m.char2W) * m_textWidthChars +
                            static_cast<long long>(m_deepest + 1) * m.cellWidth + m.textInset + m.leftMargin +
                            m.markBandWidth;
    const int totalCells = static_cast<int>(std::min<long long>(total / m.cellWidth, INT_MAX / 2));
    const int pageCells = m_clientW / m.cellWidth;
    m_maxHpos = std::max(0, totalCells - pageCells);
    if (m_hpos > m_maxHpos) m_hpos = m_maxHpos;
    m_surface.SetHorizontalBar(m_maxHpos, pageCells, m_hpos);
  }
  // One slot more than the whole rows, for a row partly visible at the bottom.
  m_textCache.resize(static_cast<std::size_t>(m_rowsPerPage) + 1);
  if (repaint) m_surface.RepaintAll();
}

void TrCtrlLogic::ReportScroll() {
  // Both remembered values start at -1, so the first call always reports; later ones report only a
  // real change.
  if (m_top == m_reportedTop && m_hpos == m_reportedHpos) return;
  m_reportedTop = m_top;
  m_reportedHpos = m_hpos;
  m_owner.OnScrolled(m_top, m_hpos);
}

void TrCtrlLogic::SetTopRow(int row, bool updateBar) {
  m_surface.HideTip();
  row = std::clamp(row, 0, m_maxTop);
  const int diff = row - m_top;
  if (diff != 0) {
    // A jump of a page or more leaves no row worth moving, so everything is repainted. The minimum
    // of 1 makes each move a full repaint when not even one whole row fits.
    if (std::abs(diff) >= std::max(1, m_rowsPerPage)) {
      DropCachedTexts();
      m_top = row;
      m_surface.RepaintAll();
    } else {
      ShiftTextCache(diff);
      m_top = row;
      // Contents move against the scroll direction: going 2 rows down with rows of 18 shifts them
      // by -36 pixels.
      m_surface.ScrollContents(0, -diff * m_metrics.rowHeight);
    }
  }
  if (updateBar) m_surface.SetVerticalBar(m_maxTop, m_rowsPerPage, m_top);
  ReportScroll();
  // The rows have moved under a resting cursor, so the tip is chosen again for the row now beneath
  // it.
  if (auto cursor = m_surface.CursorInClient()) {
    if (auto hit = HitTest(*cursor)) ShowRowTip(hit->row, cursor->x());
  }
}

// Positions count glyph cells, not pixels, and are clamped to the range from RecalcLayout.
void TrCtrlLogic::SetHScrollPos(int position, bool updateBar) {
  m_surface.HideTip();
  position = std::clamp(position, 0, m_maxHpos);
  const int diff = position - m_hpos;
  m_hpos = position;
  if (diff != 0) m_surface.ScrollContents(-diff * m_metrics.cellWidth, 0);
  if (updateBar) m_surface.SetHorizontalBar(m_maxHpos, m_clientW / m_metrics.cellWidth, m_hpos);
  ReportScroll();
}

void TrCtrlLogic::SetScrollPositions(int top, int position) {
  // A negative value leaves that direction as it is.
  if (top >= 0) SetTopRow(top, true);
  if (position >= 0) SetHScrollPos(position, true);
}

// Targets may lie out of range, since SetTopRow clamps them: a page up from row 2 with 5 rows per
// page ends at 0. Thumb tracking passes false, so the bar is not set while it is being dragged.
void TrCtrlLogic::VerticalScroll(TrScroll action, int position) {
  switch (action) {
    case TrScroll::kLineUp: SetTopRow(m_top - 1, true); break;
    case TrScroll::kLineDown: SetTopRow(m_top + 1, true); break;
    case TrScroll::kPageUp: SetTopRow(m_top - m_rowsPerPage, true); break;
    case TrScroll::kPageDown: SetTopRow(m_top + m_rowsPerPage, true); break;
    case TrScroll::kThumbPosition: SetTopRow(position, true); break;
    case TrScroll::kThumbTrack: SetTopRow(position, false); break;
    case TrScroll::kTop: SetTopRow(0, true); break;
    case TrScroll::kBottom: SetTopRow(m_maxTop, true); break;
  }
}

void TrCtrlLogic::HorizontalScroll(TrScroll action, int position) {
  switch (action) {
    case TrScroll::kLineUp: SetHScrollPos(m_hpos - 1, true); break;
    case TrScroll::kLineDown: SetHScrollPos(m_hpos + 1, true); break;
    case TrScroll::kPageUp: SetHScrollPos(m_hpos - 4, true); break;
    case TrScroll::kPageDown: SetHScrollPos(m_hpos + 4, true); break;
    case TrScroll::kThumbPosition: SetHScrollPos(position, true); break;
    case TrScroll::kThumbTrack: SetHScrollPos(position, false); break;
    case TrScroll::kTop: SetHScrollPos(0, true); break;
    case TrScroll::kBottom: SetHScrollPos(m_maxHpos, true); break;
  }
}

void TrCtrlLogic::ResetTextCache() {
  DropCachedTexts();
  const int count = ItemCount();
  // Zero marks a width as not measured. This visits every item, whereas DropCachedTexts clears
  // only the page's texts and keeps the widths.
  for (int i = 0; i < count; ++i) ItemAt(i)->textWidth = 0;
}

void TrCtrlLogic::DropCachedTexts() {
  for (auto& text : m_textCache) text.reset();
}

void TrCtrlLogic::ShiftTextCache(int rows) {
  // The texts move with their rows; those scrolled out are dropped.
  const int n = static_cast<int>(m_textCache.size());
  if (std::abs(rows) >= n) {
    DropCachedTexts();
    return;
  }
  if (rows > 0) {
    // Scrolling down 2 with 6 slots moves slots 2 to 5 into 0 to 3. A moved-from optional still
    // holds a value, so slots 4 and 5 must be reset or they would pass for cached texts.
    std::move(m_textCache.begin() + rows, m_textCache.end(), m_textCache.begin());
    for (int i = n - rows; i < n; ++i) m_textCache[static_cast<std::size_t>(i)].reset();
  } else {
    // Copies from the end because the ranges overlap: for -2, slots 0 to 3 go to 2 to 5 without
    // overwriting one that is still to be read.
    std::move_backward(m_textCache.begin(), m_textCache.end() + rows, m_textCache.end());
    for (int i = 0; i < -rows; ++i) m_textCache[static_cast<std::size_t>(i)].reset();
  }
}

bool TrCtrlLogic::IsTextCached(int row) const {
  const int position = row - m_top;
  return position >= 0 && position < static_cast<int>(m_textCache.size()) &&
         m_textCache[static_cast<std::size_t>(position)].has_value();
}

void TrCtrlLogic::DropRowText(int row) {
  const int position = row - m_top;
  if (position >= 0 && position < static_cast<int>(m_textCache.size()))
    m_textCache[static_cast<std::size_t>(position)].reset();
}

// The result refers either to a cache slot or to the shared scratch string, which the next call
// overwrites, so it must be used before then.
const std::u16string& TrCtrlLogic::RowText(int row, std::span<const TRCTRLMARKCELL> cells, QPainter* painter,
                                           bool refresh) {
  const int item = GetRowItemIndex(row);
  m_scratchText.clear();
  if (item < 0) return m_scratchText;
  const int position = row - m_top;
  const bool visible = position >= 0 && position < static_cast<int>(m_textCache.size());
  // Rows outside the cached range have no slot, so the owner is asked for their text every time.
  if (!visible) {
    (void)m_owner.GetItemText(item, cells, painter, true, m_scratchText);
    return m_scratchText;
  }
  auto& slot = m_textCache[static_cast<std::size_t>(position)];
  if (refresh) slot.reset();
  // The owner is called even with a cached text, so that it can paint the mark cells; what it
  // leaves in the scratch string is ignored.
  if (slot) {
    (void)m_owner.GetItemText(item, cells, painter, false, m_scratchText);
    return *slot;
  }
  if (m_owner.GetItemText(item, cells, painter, true, m_scratchText) == TrTextResult::kFinal) {
    slot = m_scratchText;
    return *slot;
  }
  // A provisional text is shown once and asked for again later.
  m_surface.RepaintRowLater(row);
  return m_scratchText;
}

}  // namespace taruvo
