// The tree and list logic's selection, keys, mouse, wheel and tips.
#include <algorithm>
#include <cstdlib>

#include "ui/treelist/TrCtrlLogic.h"

namespace taruvo {

// Mouse, key, wheel and focus input becomes changes to the selection, the current row and the
// scroll position, with repaints going to m_surface and notifications to m_owner. Key moves and
// most presses on text meet in SelectRow, which ends by bringing the current row into view. The
// selection itself is the TRIF_SELECTED flag of each item; m_selFirst and m_selLast only bound the
// rows worth scanning, so whoever sets a flag must widen them too. m_press links a left press to a
// following double click, and m_contextPending links a right press to its release.
void TrCtrlLogic::RepaintIfVisible(int row) {
  if (row >= 0 && IsVisibleRow(row)) m_surface.RepaintRow(row);
}

// Repaints only on a real change and leaves the bounds alone; callers must widen them after
// selecting a row.
void TrCtrlLogic::SetSelectedFlag(int row, bool selected) {
  TRCTRLITEM* item = GetRowItem(row);
  if (!item || ((item->flags & TRIF_SELECTED) != 0) == selected) return;
  if (selected) {
    item->flags |= TRIF_SELECTED;
  } else {
    item->flags &= static_cast<uint8_t>(~TRIF_SELECTED);
  }
  RepaintIfVisible(row);
}

void TrCtrlLogic::SelectRow(int row, bool shift, bool ctrl) {
  Sync();
  if (!ValidRow(row)) return;
  const int previous = m_current;
  bool scrolled = false;
  // With no valid anchor the row serves as its own, so a Shift range shrinks to that one row.
  const int anchor = ValidRow(m_anchor) ? m_anchor : row;
  if (!shift && !ctrl) {
    // The clicked row is skipped so that it is not cleared and set again, which would repaint it
    // twice.
    for (int r = std::max(0, m_selFirst); r <= m_selLast && r < GetRowCount(); ++r)
      if (r != row) SetSelectedFlag(r, false);
    m_selFirst = m_selLast = row;
    m_anchor = row;
    SetSelectedFlag(row, true);
    m_current = row;
  } else if (ctrl && !shift) {
    // A toggle that deselects still widens the bounds, since they may be wider than the selection
    // but never narrower.
    SetSelectedFlag(row, !IsRowSelected(row));
    WidenBounds(row);
    m_anchor = row;
    m_current = row;
  } else {
    m_current = row;
    m_anchor = anchor;
    const int lo = std::min(anchor, row);
    const int hi = std::max(anchor, row);
    // Shift alone replaces the selection. With anchor 5, rows 5 to 8 selected and a click on row
    // 2, rows 6 to 8 are cleared, 2 to 4 are set, and row 5 stays selected without a repaint from
    // its flag.
    if (!ctrl) {
      // The row comes into view before the range is applied.
      RepaintIfVisible(previous);
      EnsureCurrentVisible();
      scrolled = true;
      for (int r = std::max(0, m_selFirst); r <= m_selLast && r < GetRowCount(); ++r)
        if (r < lo || r > hi) SetSelectedFlag(r, false);
      for (int r = lo; r <= hi; ++r) SetSelectedFlag(r, true);
      m_selFirst = lo;
      m_selLast = hi;
    } else {
      // Ctrl with Shift copies the anchor's state over the range and leaves rows outside it alone,
      // so an unselected anchor deselects the range.
      const bool state = IsRowSelected(anchor);
      for (int r = lo; r <= hi; ++r) SetSelectedFlag(r, state);
      if (state) {
        WidenBounds(lo);
        WidenBounds(hi);
      }
    }
  }
  RepaintIfVisible(previous);
  RepaintIfVisible(m_current);
  // EnsureCurrentVisible also notifies the owner of the current row, so a second call after the
  // Shift branch would notify twice.
  if (!scrolled) EnsureCurrentVisible();
  m_owner.OnSelectionChanged();
}

// Leaves the selection flags untouched. A valid anchor is stored even when the current row is
// rejected.
void TrCtrlLogic::SetCurrentAndAnchor(int current, int anchor) {
  Sync();
  if (ValidRow(anchor)) m_anchor = anchor;
  if (!ValidRow(current)) return;
  RepaintIfVisible(m_current);
  m_current = current;
  RepaintIfVisible(m_current);
  EnsureCurrentVisible();
}

void TrCtrlLogic::SetRowSelected(int row, bool selected) {
  if (!ValidRow(row)) return;
  SetSelectedFlag(row, selected);
  if (selected) WidenBounds(row);
}

// Lists item indices, not row numbers, in row order.
void TrCtrlLogic::GetSelectedItems(std::vector<uint32_t>& items) const {
  items.clear();
  for (int r = std::max(0, m_selFirst); r <= m_selLast && r < GetRowCount(); ++r) {
    if (!IsRowSelected(r)) continue;
    if (items.size() == items.capacity()) items.reserve(items.size() + TrItemArray::kGrowBy);
    items.push_back(static_cast<uint32_t>(GetRowItemIndex(r)));
  }
}

// Stops at the limit, so a caller that only needs to tell one selected row from several can pass
// 2.
int TrCtrlLogic::GetSelectedCount(int limit) const {
  int count = 0;
  for (int r = std::max(0, m_selFirst); r <= m_selLast && r < GetRowCount() && count < limit; ++r)
    if (IsRowSelected(r)) ++count;
  return count;
}

void TrCtrlLogic::SetSelectionActive(bool active) {
  if (active == m_selectionActive) return;
  m_selectionActive = active;
  for (int r = m_top; r <= m_top + m_rowsPerPage && r < GetRowCount(); ++r)
    if (IsRowSelected(r)) m_surface.RepaintRow(r);
}

// Notifies the owner on every call, even if the current row is unchanged or invalid.
void TrCtrlLogic::EnsureCurrentVisible() {
  m_surface.HideTip();
  if (ValidRow(m_current)) {
    if (m_current < m_top) {
      SetTopRow(m_current, true);
    } else if (m_current >= m_top + m_rowsPerPage) {
      // Makes the row the last full one: with 10 rows per page, row 12 gives a top of 3. If not
      // even one full row fits, the formula would put the top past the row, so the row itself
      // becomes the top.
      SetTopRow(m_rowsPerPage == 0 ? m_current : m_current - m_rowsPerPage + 1, true);
    }
    if (m_style & TRCS_AUTOHSCROLL) AutoHScroll();
  }
  m_owner.OnCurrentRowChanged(m_current);
}

// Scrolls back only when the row's level lies left of the position; otherwise it can only move
// further right.
void TrCtrlLogic::AutoHScroll() {
  const TRCTRLITEM* item = GetRowItem(m_current);
  if (!item) return;
  if (item->level < m_hpos) {
    SetHScrollPos(item->level, true);
    return;
  }
  const int width = item->textWidth != 0 ? static_cast<int>(item->textWidth) : m_surface.MeasureRowText(m_current);
  const int band = HasMarkBand(*item) ? m_metrics.markBandWidth : 0;
  int position = m_hpos;
  // Raise the position a cell at a time, up to the level, until the text's
  // right end fits.
  while (position < item->level && position < m_maxHpos) {
    // For example, level 6, 16-pixel cells, no margin or band, inset 2 and width 150 in a
    // 200-pixel tree: position 3 ends at 216, position 4 at exactly 200, so the loop stops at 4.
    const int x = (item->level - position) * m_metrics.cellWidth + m_metrics.leftMargin +
                  (IsList() ? 0 : m_metrics.cellWidth) + band;
    if (x + m_metrics.textInset + width <= m_clientW) break;
    ++position;
  }
  if (position != m_hpos) SetHScrollPos(position, true);
}

bool TrCtrlLogic::HasMarkBand(const TRCTRLITEM& item) const {
  return !(item.flags & TRIF_NOMARKS) && m_metrics.HasMarkBand();
}

// Gives the left edge of the mark band, or of the text if there is none; it can be negative when
// scrolled. A tree adds one cell for the row's own glyph: level 2 at position 1, with 16-pixel
// cells and a margin of 4, gives 36.
int TrCtrlLogic::RowX(int row) const {
  const TRCTRLITEM* item = GetRowItem(row);
  const int level = item ? item->level : 0;
  return (level - m_hpos) * m_metrics.cellWidth + m_metrics.leftMargin + (IsList() ? 0 : m_metrics.cellWidth);
}

// Tests the box, then the ancestor lines, then the band. Whatever is left of the row counts as
// text, including the blank space beyond it.
std::optional<TrHit> TrCtrlLogic::HitTest(QPoint point) const {
  const TrMetrics& m = m_metrics;
  if (point.y() < 0 || m.rowHeight <= 0) return std::nullopt;
  const int row = point.y() / m.rowHeight + m_top;
  const TRCTRLITEM* item = GetRowItem(row);
  if (!item) return std::nullopt;
  const int rowTop = (row - m_top) * m.rowHeight;
  const int x1 = RowX(row);
  const int x = point.x();
  if (!IsList() && (item->flags & TRIF_HASCHILDREN) && m.box.Contains(x - (x1 - m.cellWidth), point.y() - rowTop))
    return TrHit{row, kTrPartBox};
  if (!IsList() && (m_style & TRCS_LINECOLLAPSE) && x >= m.leftMargin) {
    // Finds the level whose line column is under the point: position 1, 16-pixel cells, no margin
    // and x = 40 give level 3 at offset 8. The level is packed into the part as kTrPartLineBase -
    // k, which DoubleClickAt unpacks.
    const int k = m_hpos + (x - m.leftMargin) / m.cellWidth;
    const int offset = (x - m.leftMargin) % m.cellWidth;
    if (k < item->level && offset >= m.box.left && offset < m.box.right) return TrHit{row, kTrPartLineBase - k};
  }
  if (HasMarkBand(*item) && x >= x1 && x < x1 + m.markBandWidth && m.iconW > 1) {
    // Because cells overlap by a pixel, the last pixel of the last cell would divide to one column
    // too many: with width 17 and 3 columns, offset 48 gives 3 and is cut to 2.
    const int column = std::min((x - x1) / (m.iconW - 1), m.columns - 1);
    return TrHit{row, column};
  }
  return TrHit{row, kTrPartText};
}

void TrCtrlLogic::ToggleExpansion(int row) {
  const TRCTRLITEM* item = GetRowItem(row);
  if (!item) return;
  if (item->flags & TRIF_EXPANDED) {
    (void)Collapse(row);
  } else {
    (void)Expand(row);
  }
}

void TrCtrlLogic::LeftPress(QPoint point, Qt::KeyboardModifiers modifiers, int64_t timeMs) {
  Sync();
  if (m_owner.OnMouseDownFilter(modifiers, point)) m_surface.TakeFocus();
  const int distance = m_surface.DoubleClickDistance();
  // A second press close enough in time and place counts as a double click. It uses the remembered
  // row and part, so scrolling caused by the first press cannot redirect it to another row.
  if (m_press.hit && timeMs - m_press.timeMs <= m_surface.DoubleClickMs() &&
      std::abs(point.x() - m_press.point.x()) <= distance && std::abs(point.y() - m_press.point.y()) <= distance) {
    DoubleClickAt(m_press.row, m_press.part, point);
    return;
  }
  const auto hit = HitTest(point);
  if (!hit) {
    m_press.hit = false;
    return;
  }
  m_press = {true, timeMs, point, hit->row, hit->part};
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool ctrl = modifiers & Qt::ControlModifier;
  if (hit->part == kTrPartBox) {
    ToggleExpansion(hit->row);
  } else if (hit->part >= 0) {
    m_owner.OnMarkIconClick(hit->row, hit->part);
  } else if (hit->part == kTrPartText) {
    const int item = GetRowItemIndex(hit->row);
    if (IsRowSelected(hit->row)) {
      // On a selected row the owner is asked first, and true keeps the whole selection as it is,
      // where SelectRow could reduce it to one row.
      if (!m_owner.OnItemMouseDown(item, point)) SelectRow(hit->row, shift, ctrl);
    } else {
      SelectRow(hit->row, shift, ctrl);
      // Ctrl with Shift can leave the row unselected, if the anchor was; the owner then hears of
      // no press on it.
      if (IsRowSelected(hit->row)) (void)m_owner.OnItemMouseDown(item, point);
    }
  }
}

void TrCtrlLogic::LeftDoubleClick(QPoint point, Qt::KeyboardModifiers modifiers, int64_t timeMs) {
  Sync();
  const int distance = m_surface.DoubleClickDistance();
  if (!m_press.hit || timeMs - m_press.timeMs > m_surface.DoubleClickMs() ||
      std::abs(point.x() - m_press.point.x()) > distance || std::abs(point.y() - m_press.point.y()) > distance) {
    // Not a double click on a row: a press like any other.
    m_press.hit = false;
    LeftPress(point, modifiers, timeMs);
    return;
  }
  DoubleClickAt(m_press.row, m_press.part, point);
}

void TrCtrlLogic::DoubleClickAt(int row, int part, QPoint point) {
  // Forgetting the press makes a third quick click a fresh press rather than another double click.
  m_press.hit = false;
  if (!ValidRow(row)) return;
  if (part <= kTrPartLineBase) {
    const int level = kTrPartLineBase - part;
    int r = row;
    while (r >= 0 && GetRowItem(r) && GetRowItem(r)->level > level) r = GetParentRow(r);
    if (r >= 0 && GetRowItem(r) && GetRowItem(r)->level == level) (void)Collapse(r);
  } else if (part >= 0) {
    // The second of two quick clicks counts as another icon click, so fast clicking loses none.
    m_owner.OnMarkIconClick(row, part);
  } else if (part == kTrPartText) {
    SetCurrentRow(row);
    // The owner answers true to have the row expanded or collapsed as well.
    if (m_owner.OnItemDblClk(row, point)) ToggleExpansion(row);
  } else if (part == kTrPartBox) {
    ToggleExpansion(row);
  }
}

void TrCtrlLogic::RightPress(QPoint point, Qt::KeyboardModifiers modifiers) {
  Sync();
  m_contextPending = false;
  if (m_owner.OnMouseDownFilter(modifiers, point)) m_surface.TakeFocus();
  const auto hit = HitTest(point);
  if (!hit) return;
  // A row that is already selected keeps the multiple selection, so a menu can apply to all of it.
  if (!IsRowSelected(hit->row)) SelectRow(hit->row, false, false);
  m_contextPending = m_owner.OnItemContextMenu(GetRowItemIndex(hit->row), point);
  m_rightPressPoint = point;
}

// The menu waits for the release and opens at the press point, provided the pointer is still
// within the slop on both axes.
bool TrCtrlLogic::RightRelease(QPoint point) {
  const bool open = m_contextPending && std::abs(point.x() - m_rightPressPoint.x()) <= kContextMenuSlop &&
                    std::abs(point.y() - m_rightPressPoint.y()) <= kContextMenuSlop;
  m_contextPending = false;
  if (open) m_surface.OpenContextMenu(m_rightPressPoint);
  return open;
}

// Leaving the slop cancels the pending menu for good, even if the pointer returns before the
// release.
void TrCtrlLogic::MouseMove(QPoint point, Qt::MouseButtons buttons) {
  Sync();
  if (m_contextPending && (std::abs(point.x() - m_rightPressPoint.x()) > kContextMenuSlop ||
                           std::abs(point.y() - m_rightPressPoint.y()) > kContextMenuSlop))
    m_contextPending = false;
  if (auto hit = HitTest(point)) ShowRowTip(hit->row, point.x());
}

void TrCtrlLogic::KeyDown(TrKey key, bool shift) {
  Sync();
  const int rows = GetRowCount();
  if (rows == 0 || !ValidRow(m_current)) return;
  // A page move keeps one row of overlap: 10 rows per page move by 9. The minimum of 1 keeps the
  // keys working in a very low window.
  const int step = std::max(1, m_rowsPerPage - 1);
  const TRCTRLITEM* item = GetRowItem(m_current);
  const bool hasChildren = item && (item->flags & TRIF_HASCHILDREN);
  const bool expanded = item && (item->flags & TRIF_EXPANDED);
  int target = m_current;
  switch (key) {
    case TrKey::kPageUp: target = std::max(0, m_current - step); break;
    case TrKey::kPageDown: target = std::min(rows - 1, m_current + step); break;
    case TrKey::kEnd: target = rows - 1; break;
    case TrKey::kHome: target = 0; break;
    case TrKey::kUp: target = m_current - 1; break;
    case TrKey::kDown: target = m_current + 1; break;
    case TrKey::kLeft:
      if (!IsList() && hasChildren && expanded) {
        (void)Collapse(m_current);
        return;
      }
      // A row with nothing to collapse passes the move to its parent. Targets outside the rows,
      // such as -1 for Up on row 0, are dropped by the check after the switch.
      target = GetParentRow(m_current);
      break;
    case TrKey::kRight:
      if (!hasChildren) return;
      if (!IsList() && !expanded) {
        (void)Expand(m_current);
        return;
      }
      // On an expanded tree row the next row is its first child.
      target = m_current + 1;
      break;
  }
  if (target == m_current || !ValidRow(target)) return;
  SelectRow(target, shift, false);
}

void TrCtrlLogic::Char(char16_t ch) {
  Sync();
  const TRCTRLITEM* item = GetRowItem(m_current);
  // Return is handled before the test for children, so it works on leaf rows too.
  if (ch == u'\r') {
    if (ValidRow(m_current)) m_owner.OnReturnKey(m_current);
    return;
  }
  if (!item || !(item->flags & TRIF_HASCHILDREN)) return;
  const bool expanded = item->flags & TRIF_EXPANDED;
  if (ch == u'*') {
    (void)ExpandAll(m_current);
  } else if (ch == u'+' && !expanded) {
    (void)Expand(m_current);
  } else if (ch == u'-' && expanded) {
    (void)Collapse(m_current);
  }
}

bool TrCtrlLogic::Wheel(int delta, Qt::KeyboardModifiers modifiers, QPoint point) {
  Sync();
  // High-resolution wheels and touchpads send parts of a notch; they add up
  // until a whole notch scrolls as one would.
  m_wheelRemainder += delta;
  // Division truncates toward zero, so both directions behave alike: 150 scrolls one notch and
  // keeps 30, and two steps of -60 make one notch down.
  const int notches = m_wheelRemainder / 120;
  if (notches == 0) return true;
  m_wheelRemainder -= notches * 120;
  int lines = m_owner.GetWheelScrollLines(modifiers, notches * 120, point);
  // A negative answer is a percentage of the page: -50 with 20 rows gives 10 lines. The next line
  // raises 0 to 1, so a whole notch asks for at least one line.
  if (lines < 0) lines = static_cast<int>(static_cast<long long>(m_rowsPerPage) * -static_cast<long long>(lines) / 100);
  lines = std::max(1, lines);
  const long long move = static_cast<long long>(notches) * lines;
  // Positive notches move toward the first row: top 5 with one notch of 3 lines becomes 2.
  SetTopRow(static_cast<int>(std::clamp<long long>(m_top - move, 0, m_maxTop)), true);
  return true;
}

void TrCtrlLogic::FocusIn() {
  // The flag must change before the repaint, because DrawRow reads it to decide on the focus
  // frame.
  m_hasFocus = true;
  RepaintIfVisible(m_current);
  m_owner.OnSetFocus();
}

void TrCtrlLogic::FocusOut() {
  m_surface.HideTip();
  m_hasFocus = false;
  RepaintIfVisible(m_current);
  m_owner.OnKillFocus();
}

// Without mouseX the pointer tests are skipped. With it, the pointer must be over the text itself,
// not the marks or the space after it.
void TrCtrlLogic::ShowRowTip(int row, std::optional<int> mouseX) {
  if (!(m_style & TRCS_TIPS) || !ValidRow(row) || row < m_top || row > m_top + m_rowsPerPage) return;
  const TRCTRLITEM* item = GetRowItem(row);
  if (!item) return;
  const int textX = RowX(row) + (HasMarkBand(*item) ? m_metrics.markBandWidth : 0);
  if (textX >= m_clientW) return;
  if (mouseX && *mouseX < textX) return;
  const int width = item->textWidth != 0 ? static_cast<int>(item->textWidth) : m_surface.MeasureRowText(row);
  const int inset = m_metrics.textInset;
  if (mouseX && *mouseX >= textX + inset + width) return;
  // A tip is needed only if the text is cut at either edge; text that fits the client width
  // returns here.
  if (textX + inset >= 0 && textX + inset + width <= m_clientW) return;
  m_surface.ShowTip(row, QRect(textX, (row - m_top) * m_metrics.rowHeight, width + 2 * inset, m_metrics.rowHeight));
}

}  // namespace taruvo
