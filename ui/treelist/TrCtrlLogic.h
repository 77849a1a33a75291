// The tree and list control without its window: the owner's items, the row
// map, expansion, the selection with its anchor, keys, mouse presses and the
// wheel, scrolling and layout in whole rows and glyph cells, hit-testing and
// the per-visible-row text cache. The widget feeds it events and paints
// from it; tests drive it with a recording surface and no display.
#pragma once

#include <QPoint>
#include <Qt>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/treelist/TrCtrlItem.h"
#include "ui/treelist/TrCtrlOwner.h"
#include "ui/treelist/TrCtrlSurface.h"
#include "ui/treelist/TrItemArray.h"
#include "ui/treelist/TrMetrics.h"

namespace taruvo {

enum class TrKey { kPageUp, kPageDown, kEnd, kHome, kLeft, kUp, kRight, kDown };
enum class TrScroll { kLineUp, kLineDown, kPageUp, kPageDown, kThumbPosition, kThumbTrack, kTop, kBottom };

struct TrHit {
  int row = -1;
  int part = kTrPartText;  // kTrPartText, kTrPartBox, kTrPartLineBase - k, or a mark column
};

class TrCtrlLogic {
 public:
  static constexpr int kEmptyFirst = INT_MAX;
  static constexpr int kEmptyLast = -1;
  static constexpr int kContextMenuSlop = 5;

  TrCtrlLogic(TrCtrlOwner& owner, TrCtrlSurface& surface);

  // Style bits (TRCS_*); a list stays a list.
  uint32_t Style() const { return m_style; }
  // At creation, the list bit included; later changes keep it as it was.
  void InitStyle(uint32_t style);
  void SetStyle(uint32_t style);
  bool IsList() const { return (m_style & TRCS_LIST) != 0; }

  // Attaches the owner's array (null detaches). In tree mode pass -1, -1 for
  // the bounds; in list mode the first and last selected index, or -1, -1.
  void SetItems(TrItemArray* items, int textWidth, int firstSelected, int lastSelected);
  TrItemArray* Items() const { return m_items; }
  // Repairs an attachment whose array changed without SetItems; every event
  // and the painting call it first.
  void Sync();

  void SetFontSizes(const TrFontSizes& fonts);
  void SetIconLayout(const TrIconLayout& icons);
  const TrIconLayout& IconLayout() const { return m_icons; }
  const TrMetrics& Metrics() const { return m_metrics; }
  void SetTabStops(std::vector<int> widths) { m_tabStops = std::move(widths); }
  const std::vector<int>& TabStops() const { return m_tabStops; }
  void SetClientSize(int width, int height);
  int ClientWidth() const { return m_clientW; }
  int ClientHeight() const { return m_clientH; }

  // Rows and items; -1 and null for none.
  int GetRowCount() const;
  int GetRowItemIndex(int row) const;
  TRCTRLITEM* GetRowItem(int row) const;
  int RowFromItem(int itemIndex) const;
  int GetParentRow(int row) const;
  int GetTopRow() const { return m_top; }
  int GetHScrollPos() const { return m_hpos; }
  int RowsPerPage() const { return m_rowsPerPage; }
  int MaxTopRow() const { return m_maxTop; }
  int MaxHScrollPos() const { return m_maxHpos; }
  int DeepestLevel() const { return m_deepest; }
  int CurrentRow() const { return m_current; }
  int AnchorRow() const { return m_anchor; }
  std::pair<int, int> SelectionBounds() const { return {m_selFirst, m_selLast}; }
  bool IsRowSelected(int row) const;
  const std::vector<int>& RowMap() const { return m_rowMap; }

  // Selection.
  void SelectRow(int row, bool shift, bool ctrl);
  void SetCurrentRow(int row) { SelectRow(row, false, false); }
  void SetCurrentAndAnchor(int current, int anchor);
  void SetRowSelected(int row, bool selected);
  void GetSelectedItems(std::vector<uint32_t>& items) const;
  int GetSelectedCount(int limit) const;
  void SetSelectionActive(bool active);
  bool SelectionActive() const { return m_selectionActive; }
  bool HasFocus() const { return m_hasFocus; }

  // Expansion; 1 when done, 0 in list mode or when the row does not qualify.
  int Expand(int row);
  int ExpandAll(int row);
  int Collapse(int row);
  int RevealItem(int itemIndex);

  // Scrolling and layout.
  void SetTopRow(int row, bool updateBar);
  void SetHScrollPos(int position, bool updateBar);
  void SetScrollPositions(int top, int position);
  void RecalcLayout(bool repaint);
  void EnsureCurrentVisible();
  void VerticalScroll(TrScroll action, int position = 0);
  void HorizontalScroll(TrScroll action, int position = 0);

  // Geometry: the x where a row's own content starts (after its glyph
  // cell), and hit-testing a client point.
  int RowX(int row) const;
  std::optional<TrHit> HitTest(QPoint point) const;
  bool HasMarkBand(const TRCTRLITEM& item) const;

  // Events, times in milliseconds.
  void LeftPress(QPoint point, Qt::KeyboardModifiers modifiers, int64_t timeMs);
  void LeftDoubleClick(QPoint point, Qt::KeyboardModifiers modifiers, int64_t timeMs);
  void RightPress(QPoint point, Qt::KeyboardModifiers modifiers);
  // Answers whether the context menu opened.
  bool RightRelease(QPoint point);
  void MouseMove(QPoint point, Qt::MouseButtons buttons);
  void KeyDown(TrKey key, bool shift);
  void Char(char16_t ch);
  // Wheel deltas below a notch (120) add up until one is reached.
  bool Wheel(int delta, Qt::KeyboardModifiers modifiers, QPoint point);
  void FocusIn();
  void FocusOut();

  // Tips: shows the row's tip when its text is cut off (mouse x when the
  // cursor is over the row).
  void ShowRowTip(int row, std::optional<int> mouseX);

  // The text cache, by visible position (row - top).
  void ResetTextCache();
  void DropCachedTexts();
  // The row's text for painting: from the cache, or from the owner (and
  // cached when final). Paints the mark cells through the owner when a
  // painter is given.
  const std::u16string& RowText(int row, std::span<const TRCTRLMARKCELL> cells, QPainter* painter,
                                bool refresh);
  bool IsTextCached(int row) const;
  // Drops one visible row's cached text (the next paint asks again).
  void DropRowText(int row);

 private:
  TRCTRLITEM* ItemAt(int index) const;
  int ItemCount() const;
  bool ValidRow(int row) const { return row >= 0 && row < GetRowCount(); }
  bool IsVisibleRow(int row) const { return row >= m_top && row <= m_top + m_rowsPerPage; }
  void RepaintIfVisible(int row);
  void PrepareItems();
  void RebuildRows();
  void WidenBounds(int row);
  void SetSelectedFlag(int row, bool selected);
  int RowFromItemOrEarlier(int itemIndex) const;
  // Expands a lazy item through the owner; shifts the remembered items.
  void TakeLazyChildren(int item, int& currentItem, int& anchorItem);
  void PlaceCurrentAndAnchor(int currentItem, int anchorItem);
  void ReportScroll();
  void AutoHScroll();
  void ToggleExpansion(int row);
  void DoubleClickAt(int row, int part, QPoint point);
  void ShiftTextCache(int rows);

  TrCtrlOwner& m_owner;
  TrCtrlSurface& m_surface;
  uint32_t m_style = 0;
  TrItemArray* m_items = nullptr;
  uint64_t m_generation = 0;
  int m_count = 0;
  int m_textWidthChars = 80;
  std::vector<int> m_rowMap;
  int m_current = 0;
  int m_anchor = 0;
  int m_selFirst = kEmptyFirst;
  int m_selLast = kEmptyLast;
  int m_top = 0;
  int m_hpos = 0;
  int m_rowsPerPage = 0;
  int m_maxTop = 0;
  int m_maxHpos = 0;
  int m_deepest = 0;
  int m_reportedTop = -1;
  int m_reportedHpos = -1;
  bool m_selectionActive = false;
  bool m_hasFocus = false;
  std::vector<int> m_tabStops;
  TrFontSizes m_fonts;
  TrIconLayout m_icons;
  TrMetrics m_metrics;
  int m_clientW = 0;
  int m_clientH = 0;
  std::vector<std::optional<std::u16string>> m_textCache;
  std::u16string m_scratchText;
  struct PressRecord {
    bool hit = false;
    int64_t timeMs = 0;
    QPoint point;
    int row = -1;
    int part = kTrPartText;
  } m_press;
  bool m_contextPending = false;
  QPoint m_rightPressPoint;
  int m_wheelRemainder = 0;
};

}  // namespace taruvo
