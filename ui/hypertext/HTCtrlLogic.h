// The hypertext control without its window: the shared text and its wrapped
// lines, caret and selection, character, word and line moves, the page,
// line and wheel scrolling rules, positions under a point, links and colour
// runs. CHTCtrl feeds it events and paints from it; tests drive it with
// metrics of their own and no display.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/linebreak/CUniStr.h"
#include "ui/hypertext/HTColorRuns.h"

namespace taruvo {

class CUnicodeMap;
class TextMeasurer;

struct HTPos {
  int line = 0;
  int column = 0;
  friend bool operator==(const HTPos&, const HTPos&) = default;
  friend bool operator<(const HTPos& a, const HTPos& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  }
};

// Pixel sizes of the current font.
struct HTMetrics {
  int digitWidth = 8;   // the width of "0": one column
  int textHeight = 16;
  int pitch = 16;       // (1 + extra spacing) x text height
  int leftMargin = 8;   // digit width x margin factor
};

// What lies under a point: the line, the character (-1 in the left margin)
// and the character boundary nearest to the point.
struct HTHit {
  int line = 0;
  int column = 0;
  int rounded = 0;
};

enum class HTKey { kEscape, kPageUp, kPageDown, kEnd, kHome, kLeft, kRight, kUp, kDown };

// What a left or right press asks the window to do.
enum class HTPress { kNothing, kDragOut, kLinkClick, kCharDrag, kLineDrag, kSelectAll };

class HTCtrlLogic {
 public:
  HTCtrlLogic();

  // Takes a share of the text (the control keeps it alive; nobody may
  // change it afterwards), drops every colour run, analyses line breaks with
  // the two sets (either may be null), measures every unit once and wraps.
  // Top line 0, caret and anchor at the start.
  void SetText(std::shared_ptr<CUniStr> text, const CUnicodeMap* noBegin, const CUnicodeMap* noEnd,
               const TextMeasurer* measurer);
  const CUniStr& Text() const { return *m_text; }
  std::shared_ptr<const CUniStr> TextShare() const { return m_text; }

  // The font's sizes; the text keeps its measured widths and lines until
  // the next SetText or re-wrap.
  void SetMetrics(const HTMetrics& metrics) { m_metrics = metrics; }
  const HTMetrics& Metrics() const { return m_metrics; }
  // Minimum and maximum wrap columns and the hanging columns; re-wraps.
  void SetWrapLimits(int minColumns, int maxColumns, int hangingColumns);
  // The wrap width for a client width; wraps again only when the wrap width
  // or the hanging columns changed (true then), keeping caret, anchor and
  // the place in view. Lays out for the client height either way.
  bool Resize(int clientWidth, int clientHeight);
  int WrapColumns() const { return m_wrapColumns; }
  // Pixels from the left margin to the right end of the widest wrapped line,
  // or of the wrap width with its hanging columns when that is wider.
  int ContentWidth() const;

  int LineCount() const { return static_cast<int>(m_lines.size()); }
  int LineLength(int line) const;
  size_t LineStart(int line) const;
  int Top() const { return m_top; }
  int LinesPerPage() const { return m_linesPerPage; }
  int GreatestTop() const { return std::max(LineCount() - 1, 0); }
  bool AllLinesFit() const { return LineCount() <= m_linesPerPage; }

  HTPos Caret() const { return m_caret; }
  HTPos Anchor() const { return m_anchor; }
  bool HasSelection() const { return !(m_caret == m_anchor); }
  // Start and end of the selection in text order.
  HTPos SelectionStart() const { return std::min(m_caret, m_anchor); }
  HTPos SelectionEnd() const { return std::max(m_caret, m_anchor); }
  std::u16string SelectedText() const;
  size_t OffsetOf(HTPos pos) const;
  HTPos PosOfOffset(size_t offset) const;

  // Caret to (line, column), both clamped. Without extend the anchor follows.
  // With scroll the caret line comes into view.
  void SetCaret(HTPos pos, bool extend, bool scroll);
  void SelectAll();
  void MoveToStart(bool extend) { SetCaret({0, 0}, extend, true); }
  void MoveToEnd(bool extend) { SetCaret({LineCount(), 0}, extend, true); }

  // Keys; the page amount is pagePercent of a page.
  void KeyDown(HTKey key, bool shift, bool ctrl, int pagePercent);
  int PageAmount(int pagePercent) const { return std::max(pagePercent * m_linesPerPage / 100, 0); }
  HTPos WordRight(HTPos from) const;
  HTPos WordLeft(HTPos from) const;

  // Refused (0) for n below 1, when every line fits, or past the greatest
  // top (down) / at the top (up); the caret moves along, keeping its x.
  bool ScrollLinesDown(int n);
  bool ScrollLinesUp(int n);
  bool ScrollPageDown(int pagePercent) { return ScrollLinesDown(PageAmount(pagePercent)); }
  bool ScrollPageUp(int pagePercent) { return ScrollLinesUp(PageAmount(pagePercent)); }
  // delta in 1/120 notches; linesSetting as GetWheelScrollLines gives it
  // (negative: per cent of a page). The caret stays.
  bool Wheel(int delta, int linesSetting);
  // The scroll bar: top line within 0 and the greatest top.
  void ScrollTo(int top);

  // Positions under a point in client pixels.
  HTHit HitTest(int x, int y) const;
  // x of a column relative to the left margin, and the character at x.
  int XOfColumn(HTPos pos) const;
  int ColumnAtX(int line, int x) const;

  // Mouse. A left press in the text or the margin; modifiers as held.
  HTPress LeftPress(int x, int y, bool shift, bool ctrl, bool canDragSelection, std::u16string* link);
  // During a drag: the caret follows the point (characters) or whole lines.
  void DragTo(int x, int y);
  bool InLineDrag() const { return m_dragMode == kDragLines; }
  bool Dragging() const { return m_dragMode != kDragNone; }
  void EndDrag() { m_dragMode = kDragNone; }
  // After an OLE drag that dropped nothing: the caret to the pressed point.
  void DragOutEndedWithoutDrop(int x, int y);
  void SelectWordAt(int x, int y);
  // A right press; mode as GetRightClickMode gives it. kDragOut when a drag
  // of the selection should start.
  HTPress RightPress(int x, int y, int mode, bool canDragSelection);
  bool IsInSelection(int x, int y) const;

  // Colours and runs.
  HTColorRuns& Runs() { return m_runs; }
  const HTColorRuns& Runs() const { return m_runs; }
  void SetLinkKinds(const bool* isLink);  // kHTColorKinds flags
  const bool* LinkKinds() const { return m_isLink; }
  // The text of the link covering pos.
  std::optional<std::u16string> LinkAt(HTPos pos) const;
  bool NextRunOfKind(uint8_t kind);
  bool PrevRunOfKind(uint8_t kind);

  // Lines to repaint since the last call: first and last, inclusive; every
  // line when the text or its wrapping changed. A moved top line is not
  // marked: the window compares the top line it shows.
  struct Dirty {
    bool all = false;
    int first = 0;
    int last = -1;
  };
  Dirty TakeDirty();

 private:
  enum DragMode { kDragNone, kDragChars, kDragLines };

  void Rewrap();
  void Layout();
  void MarkLines(int a, int b);
  void MarkSelectionChange(HTPos oldCaret, HTPos oldAnchor);
  void ScrollIntoView(int line);
  void SetTop(int top);
  HTPos Clamp(HTPos pos) const;
  HTPos KeepX(HTPos from, int line) const;
  void ExtendLines(int pointLine, bool above);
  size_t CharEndAt(size_t offset) const;
  int CharWidth(size_t offset) const;

  std::shared_ptr<CUniStr> m_text;
  std::vector<CUniStrLineInfo> m_lines;
  HTColorRuns m_runs;
  bool m_isLink[kHTColorKinds] = {};
  HTMetrics m_metrics;
  int m_minColumns = 80, m_maxColumns = 80, m_hanging = 4;
  int m_clientWidth = 0, m_clientHeight = 0;
  int m_wrapColumns = -1, m_wrapHanging = -1;
  int m_widestLine = 0;  // pixels, measured at the last wrap
  HTPos m_caret, m_anchor;
  int m_lineSelStart = 0;
  int m_top = 0;
  int m_linesPerPage = 0;
  DragMode m_dragMode = kDragNone;
  Dirty m_dirty;
};

// Every CR LF, lone CR and lone LF as LF: the clipboard's line ends here.
std::u16string WithLfLineEnds(std::u16string_view text);

}  // namespace taruvo
