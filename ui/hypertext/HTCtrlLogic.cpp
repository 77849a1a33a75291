// Caret, selection and scrolling of the hypertext control. Positions are
// (wrapped line, unit column); the position after the last line, column 0,
// is the end of the text.
#include "ui/hypertext/HTCtrlLogic.h"

#include <algorithm>

namespace taruvo {

namespace {

// WordRight skips this class after a word and WordLeft before one, so both stop at the start of a
// word.
constexpr CharClass kHTBlankClass = kClassWhiteSpace;

}  // namespace

// Starts with an empty text rather than a null pointer, so the methods can use m_text without a
// check.
HTCtrlLogic::HTCtrlLogic() : m_text(std::make_shared<CUniStr>(std::u16string_view())) {}

void HTCtrlLogic::SetText(std::shared_ptr<CUniStr> text, const CUnicodeMap* noBegin, const CUnicodeMap* noEnd,
                          const TextMeasurer* measurer) {
  // The runs hold offsets into the old text and mean nothing in the new one.
  m_runs.Clear();
  m_text = text ? std::move(text) : std::make_shared<CUniStr>(std::u16string_view());
  if (!m_text->IsFinalized()) m_text->Finalize();
  m_text->ApplyBreakRules(noBegin, noEnd);
  // Measuring comes before Rewrap, which adds up the extents to find the widest line.
  m_text->MeasureExtents(nullptr, measurer);
  // A negative value tells Rewrap to work out the wrap width from the present client size.
  m_wrapColumns = -1;
  m_top = 0;
  m_caret = m_anchor = {};
  m_lineSelStart = 0;
  m_dragMode = kDragNone;
  Rewrap();
  Layout();
  m_dirty.all = true;
}

void HTCtrlLogic::SetWrapLimits(int minColumns, int maxColumns, int hangingColumns) {
  m_minColumns = minColumns;
  m_maxColumns = maxColumns;
  m_hanging = hangingColumns;
  // Goes through Resize with the client size unchanged, so caret, anchor and view are kept by the
  // same code as in a real resize.
  Resize(m_clientWidth, m_clientHeight);
}

bool HTCtrlLogic::Resize(int clientWidth, int clientHeight) {
  m_clientWidth = clientWidth;
  m_clientHeight = clientHeight;
  const int columns = (clientWidth - m_metrics.leftMargin) / std::max(m_metrics.digitWidth, 1);
  // The hanging columns are taken off before the limits apply. A client of 808 pixels with margin
  // 8 and digit width 8 has 100 columns; 4 hanging leave 96, which limits of 40 and 120 let stand.
  // The maximum is applied last and wins over a greater minimum.
  const int wrap = std::min(std::max(columns - m_hanging, m_minColumns), m_maxColumns);
  // The hanging columns are compared apart from the width, because the limits can hold the wrap
  // width the same while the hanging changes.
  if (wrap == m_wrapColumns && m_hanging == m_wrapHanging) {
    Layout();
    return false;
  }
  // Keep caret, anchor and the place in view across the new lines.
  const size_t caret = OffsetOf(m_caret), anchor = OffsetOf(m_anchor);
  // m_linesPerPage still belongs to the old height here, since Layout has not run yet, so this
  // asks whether the caret was in view before the change.
  const bool caretVisible = m_caret.line >= m_top && m_caret.line < m_top + m_linesPerPage;
  // Line numbers lose their meaning when the text is wrapped again, but offsets do not. The place
  // to keep in view is therefore held as an offset, the caret's if it was visible, otherwise that
  // of the top line.
  const size_t view = caretVisible ? caret : LineStart(m_top);
  m_wrapColumns = wrap;
  Rewrap();
  m_caret = PosOfOffset(caret);
  m_anchor = PosOfOffset(anchor);
  m_lineSelStart = m_anchor.line;
  Layout();
  const int viewLine = PosOfOffset(view).line;
  // Scrolls no further than needed: a place above the page becomes the top line, one below it the
  // last line of the page.
  if (viewLine < m_top) SetTop(viewLine);
  else if (viewLine >= m_top + m_linesPerPage) SetTop(viewLine - m_linesPerPage + 1);
  m_dirty.all = true;
  return true;
}

void HTCtrlLogic::Rewrap() {
  if (m_wrapColumns < 0) {
    const int columns = (m_clientWidth - m_metrics.leftMargin) / std::max(m_metrics.digitWidth, 1);
    m_wrapColumns = std::min(std::max(columns - m_hanging, m_minColumns), m_maxColumns);
  }
  m_wrapHanging = m_hanging;
  // The text is wrapped to at least one column, even where a narrow window and the limits give
  // zero or less.
  m_text->WrapByWidth(std::max(m_wrapColumns, 1), m_hanging, m_lines);
  m_widestLine = 0;
  // Without measured widths the widest line stays 0, and ContentWidth falls back on the wrap
  // columns.
  if (!m_text->HasExtents()) return;
  for (const CUniStrLineInfo& line : m_lines) {
    int width = 0;
    for (size_t i = line.first; i < line.first + line.count; ++i) width += m_text->Extent(i);
    m_widestLine = std::max(m_widestLine, width);
  }
}

int HTCtrlLogic::ContentWidth() const {
  return std::max(m_widestLine, std::max(m_wrapColumns + m_hanging, 0) * m_metrics.digitWidth);
}

void HTCtrlLogic::Layout() {
  // Counts whole lines only: a height of 100 with a pitch of 16 gives 6.
  m_linesPerPage = m_clientHeight / std::max(m_metrics.pitch, 1);
  if (AllLinesFit() && m_top != 0) SetTop(0);
  m_top = std::min(m_top, GreatestTop());
}

int HTCtrlLogic::LineLength(int line) const {
  return line >= 0 && line < LineCount() ? static_cast<int>(m_lines[static_cast<size_t>(line)].count) : 0;
}

size_t HTCtrlLogic::LineStart(int line) const {
  if (line < 0) return 0;
  // A line past the last gives the text length, which is the offset of the position after the last
  // line.
  if (line >= LineCount()) return m_text->GetLength();
  return m_lines[static_cast<size_t>(line)].first;
}

size_t HTCtrlLogic::OffsetOf(HTPos pos) const {
  if (pos.line >= LineCount()) return m_text->GetLength();
  return LineStart(pos.line) + static_cast<size_t>(std::clamp(pos.column, 0, LineLength(pos.line)));
}

HTPos HTCtrlLogic::PosOfOffset(size_t offset) const {
  if (m_lines.empty()) return {};
  const CUniStrLineInfo& last = m_lines.back();
  // When the last line stops short of the text's end, the end offset becomes the position after
  // the last line. Otherwise it falls through and becomes the end of the last line.
  if (offset >= m_text->GetLength() && last.first + last.count < m_text->GetLength()) return {LineCount(), 0};
  auto it = std::upper_bound(m_lines.begin(), m_lines.end(), offset,
                             [](size_t o, const CUniStrLineInfo& l) { return o < l.first; });
  if (it == m_lines.begin()) return {};
  --it;
  const int line = static_cast<int>(it - m_lines.begin());
  // Finds the last line starting at or before offset. Units between a line's counted units and the
  // next line go to the line's end: with a line at 0 of 5 units and the next at 7, offset 6 gives
  // column 5.
  return {line, static_cast<int>(std::min(offset - it->first, it->count))};
}

std::u16string HTCtrlLogic::SelectedText() const {
  const size_t a = OffsetOf(SelectionStart()), b = OffsetOf(SelectionEnd());
  return std::u16string(m_text->Text().substr(a, b - a));
}

HTPos HTCtrlLogic::Clamp(HTPos pos) const {
  pos.line = std::clamp(pos.line, 0, LineCount());
  pos.column = std::clamp(pos.column, 0, LineLength(pos.line));
  return pos;
}

void HTCtrlLogic::MarkLines(int a, int b) {
  if (a > b) std::swap(a, b);
  // A first line greater than the last means nothing is marked yet, as in a fresh Dirty. Only one
  // span is kept, so marks 2 to 3 and 8 to 9 become 2 to 9.
  if (m_dirty.first > m_dirty.last) {
    m_dirty.first = a;
    m_dirty.last = b;
  } else {
    m_dirty.first = std::min(m_dirty.first, a);
    m_dirty.last = std::max(m_dirty.last, b);
  }
}

void HTCtrlLogic::MarkSelectionChange(HTPos oldCaret, HTPos oldAnchor) {
  // The caret's own lines always; the lines whose selection changed between
  // the old and the new bounds.
  MarkLines(oldCaret.line, m_caret.line);
  // With the anchor unmoved, only the lines between the old and new caret change. Once it moves,
  // the whole old selection must be repainted, and on the next line the whole new one.
  if (!(oldAnchor == m_anchor) && !(oldAnchor == oldCaret)) MarkLines(oldAnchor.line, oldCaret.line);
  if (!(oldAnchor == m_anchor) && HasSelection()) MarkLines(m_anchor.line, m_caret.line);
}

// Hands over the marks and empties them, so a caller that drops the result loses those repaints.
HTCtrlLogic::Dirty HTCtrlLogic::TakeDirty() {
  Dirty d = m_dirty;
  m_dirty = Dirty{};
  return d;
}

void HTCtrlLogic::SetTop(int top) {
  m_top = std::clamp(top, 0, GreatestTop());
}

void HTCtrlLogic::ScrollIntoView(int line) {
  if (line < m_top) SetTop(line);
  else if (line >= m_top + m_linesPerPage) SetTop(line - std::max(m_linesPerPage, 1) + 1);
}

void HTCtrlLogic::SetCaret(HTPos pos, bool extend, bool scroll) {
  const HTPos oldCaret = m_caret, oldAnchor = m_anchor;
  m_caret = Clamp(pos);
  if (!extend) {
    m_anchor = m_caret;
    // Remembers where a later Shift press in the margin starts its whole lines. An extending move
    // leaves it alone.
    m_lineSelStart = m_caret.line;
  }
  MarkSelectionChange(oldCaret, oldAnchor);
  if (scroll) ScrollIntoView(m_caret.line);
}

// The view is not scrolled, although the caret goes to the end of the text.
void HTCtrlLogic::SelectAll() {
  const HTPos oldCaret = m_caret, oldAnchor = m_anchor;
  m_anchor = {0, 0};
  m_caret = {LineCount(), 0};
  MarkSelectionChange(oldCaret, oldAnchor);
  MarkLines(0, LineCount());
}

int HTCtrlLogic::CharWidth(size_t offset) const { return m_text->HasExtents() ? m_text->Extent(offset) : 0; }

// Steps over the continuation units after offset, so the caret does not stop inside a character.
// Short of the text's end it moves on by at least one unit, which the loops built on it need in
// order to finish.
size_t HTCtrlLogic::CharEndAt(size_t offset) const {
  const size_t n = m_text->GetLength();
  size_t i = offset + 1;
  while (i < n && m_text->IsContinuation(i)) ++i;
  return std::min(i, n);
}

int HTCtrlLogic::XOfColumn(HTPos pos) const {
  if (pos.line >= LineCount()) return 0;
  const size_t first = LineStart(pos.line);
  const size_t end = first + static_cast<size_t>(std::clamp(pos.column, 0, LineLength(pos.line)));
  int x = 0;
  for (size_t i = first; i < end; ++i) x += CharWidth(i);
  return x;
}

// Gives the character containing x, not the nearest boundary; an x past the line's end gives the
// line length.
int HTCtrlLogic::ColumnAtX(int line, int x) const {
  if (line >= LineCount()) return 0;
  const size_t first = LineStart(line);
  const size_t end = first + static_cast<size_t>(LineLength(line));
  int pos = 0;
  for (size_t i = first; i < end;) {
    const size_t next = CharEndAt(i);
    const int w = CharWidth(i);
    if (x < pos + w) return static_cast<int>(i - first);
    pos += w;
    i = std::min(next, end);
  }
  return LineLength(line);
}

// The x is taken from the position passed in and not remembered between moves. Going down through
// a short line therefore leaves the caret at that line's x on the lines after it.
HTPos HTCtrlLogic::KeepX(HTPos from, int line) const {
  line = std::clamp(line, 0, LineCount());
  return {line, ColumnAtX(line, XOfColumn(from))};
}

HTHit HTCtrlLogic::HitTest(int x, int y) const {
  HTHit hit;
  // Division rounds towards zero, so a negative y is shifted first. With a pitch of 16, y = -1
  // becomes -16 and gives the line above the top, which lets a drag above the window scroll up.
  hit.line = std::clamp((y < 0 ? y - m_metrics.pitch + 1 : y) / std::max(m_metrics.pitch, 1) + m_top, 0, LineCount());
  const int xr = x - m_metrics.leftMargin;
  if (xr < 0) {
    hit.column = -1;
    hit.rounded = 0;
    return hit;
  }
  const size_t first = LineStart(hit.line);
  const size_t end = first + static_cast<size_t>(LineLength(hit.line));
  int pos = 0;
  for (size_t i = first; i < end;) {
    const size_t next = std::min(CharEndAt(i), end);
    const int w = CharWidth(i);
    if (xr < pos + w) {
      hit.column = static_cast<int>(i - first);
      // The boundary after the character is taken from its middle on. In a character 8 pixels
      // wide, 3 pixels in rounds to its start and 4 to its end.
      hit.rounded = 2 * (xr - pos) >= w ? static_cast<int>(next - first) : hit.column;
      return hit;
    }
    pos += w;
    i = next;
  }
  hit.column = hit.rounded = LineLength(hit.line);
  return hit;
}

HTPos HTCtrlLogic::WordRight(HTPos from) const {
  from = Clamp(from);
  if (from.line >= LineCount()) return from;
  HTPos p = from;
  // From the end of a line the move first goes to the next line and then on past its first word.
  // An empty line or the end of the text stops it.
  if (p.column >= LineLength(p.line)) {
    p = {p.line + 1, 0};
    if (p.line >= LineCount() || LineLength(p.line) == 0) return p;
  }
  const size_t first = LineStart(p.line);
  const size_t end = first + static_cast<size_t>(LineLength(p.line));
  size_t i = first + static_cast<size_t>(p.column);
  const CharClass cls = m_text->ClassAt(i);
  if (cls == kClassNone) return p;
  while (i < end && m_text->ClassAt(i) == cls) i = std::min(CharEndAt(i), end);
  while (i < end && m_text->ClassAt(i) == kHTBlankClass) i = std::min(CharEndAt(i), end);
  return {p.line, static_cast<int>(i - first)};
}

HTPos HTCtrlLogic::WordLeft(HTPos from) const {
  from = Clamp(from);
  HTPos p = from;
  if (p.column == 0) {
    if (p.line == 0) return p;
    p = {p.line - 1, LineLength(p.line - 1)};
    if (p.column == 0) return p;
  }
  const size_t first = LineStart(p.line);
  // Works backwards by single units: blanks first, then the run of one class before them. This may
  // end on a continuation unit, so the last loop moves forward to a whole character.
  size_t i = first + static_cast<size_t>(p.column);
  while (i > first && m_text->ClassAt(i - 1) == kHTBlankClass) --i;
  if (i > first) {
    const CharClass cls = m_text->ClassAt(i - 1);
    while (i > first && m_text->ClassAt(i - 1) == cls) --i;
  }
  while (i < first + static_cast<size_t>(LineLength(p.line)) && m_text->IsContinuation(i)) ++i;
  return {p.line, static_cast<int>(i - first)};
}

void HTCtrlLogic::KeyDown(HTKey key, bool shift, bool ctrl, int pagePercent) {
  const HTPos c = m_caret;
  switch (key) {
    case HTKey::kEscape:
      // Setting the caret to its own place without extending drops the selection and brings the
      // caret into view.
      SetCaret(c, false, true);
      return;
    case HTKey::kPageUp: {
      const int amount = PageAmount(pagePercent);
      // Top line and caret move by the same amount, so the caret keeps its row on the page unless
      // one of them meets a limit. That is why SetCaret is told not to scroll.
      SetTop(m_top - amount);
      SetCaret(KeepX(c, std::max(c.line - amount, 0)), shift, false);
      return;
    }
    case HTKey::kPageDown: {
      const int amount = PageAmount(pagePercent);
      SetTop(std::min(m_top + amount, GreatestTop()));
      SetCaret(KeepX(c, std::min(c.line + amount, LineCount())), shift, false);
      return;
    }
    case HTKey::kEnd:
      SetCaret(ctrl ? HTPos{LineCount(), 0} : HTPos{c.line, LineLength(c.line)}, shift, true);
      return;
    case HTKey::kHome:
      SetCaret(ctrl ? HTPos{0, 0} : HTPos{c.line, 0}, shift, true);
      return;
    case HTKey::kLeft:
      if (ctrl) {
        SetCaret(WordLeft(c), shift, true);
      } else if (c.column > 0) {
        size_t i = OffsetOf(c) - 1;
        while (i > LineStart(c.line) && m_text->IsContinuation(i)) --i;
        SetCaret({c.line, static_cast<int>(i - LineStart(c.line))}, shift, true);
      } else if (c.line > 0) {
        SetCaret({c.line - 1, LineLength(c.line - 1)}, shift, true);
      }
      return;
    case HTKey::kRight:
      if (ctrl) {
        SetCaret(WordRight(c), shift, true);
      } else if (c.line < LineCount() && c.column < LineLength(c.line)) {
        const size_t end = std::min(CharEndAt(OffsetOf(c)), LineStart(c.line) + LineLength(c.line));
        SetCaret({c.line, static_cast<int>(end - LineStart(c.line))}, shift, true);
      } else if (c.line < LineCount()) {
        // The end of a wrapped line and the start of the next are separate caret positions, even
        // where no unit lies between them and both have the same offset.
        SetCaret({c.line + 1, 0}, shift, true);
      }
      return;
    case HTKey::kUp:
      if (c.line > 0) SetCaret(KeepX(c, c.line - 1), shift, true);
      return;
    case HTKey::kDown:
      if (c.line < LineCount()) SetCaret(KeepX(c, c.line + 1), shift, true);
      return;
  }
}

bool HTCtrlLogic::ScrollLinesDown(int n) {
  // A move past the greatest top is refused whole, not cut short: with 20 lines and top 15, n = 5
  // does nothing.
  if (n < 1 || AllLinesFit() || m_top + n > GreatestTop()) return false;
  SetTop(m_top + n);
  SetCaret(KeepX(m_caret, std::min(m_caret.line + n, LineCount())), false, false);
  return true;
}

bool HTCtrlLogic::ScrollLinesUp(int n) {
  if (n < 1 || AllLinesFit() || m_top == 0) return false;
  // Unlike the downward move this one is cut short: from top 2, n = 5 ends at 0. The caret then
  // moves without extending, so a selection is dropped.
  SetTop(m_top - n);
  SetCaret(KeepX(m_caret, std::max(m_caret.line - n, 0)), false, false);
  return true;
}

bool HTCtrlLogic::Wheel(int delta, int linesSetting) {
  // A setting of -50 on a page of 30 lines gives 15 lines a notch.
  int lines = linesSetting < 0 ? m_linesPerPage * -linesSetting / 100 : linesSetting;
  lines = std::max(lines, 1);
  if (AllLinesFit()) return false;
  const int before = m_top;
  // A positive delta scrolls up. Multiplying before dividing keeps parts of a notch: delta 40 at 3
  // lines a notch moves one line.
  SetTop(m_top - delta * lines / 120);
  return m_top != before;
}

void HTCtrlLogic::ScrollTo(int top) { SetTop(top); }

void HTCtrlLogic::ExtendLines(int pointLine, bool above) {
  const HTPos oldCaret = m_caret, oldAnchor = m_anchor;
  const int s = m_lineSelStart;
  if (above) {
    m_anchor = Clamp({s + 1, 0});
    m_caret = Clamp({pointLine, 0});
  } else {
    m_anchor = Clamp({s, 0});
    m_caret = Clamp({pointLine + 1, 0});
  }
  MarkSelectionChange(oldCaret, oldAnchor);
  MarkLines(oldAnchor.line, m_anchor.line);
  ScrollIntoView(m_caret.line);
}

bool HTCtrlLogic::IsInSelection(int x, int y) const {
  if (!HasSelection()) return false;
  const HTHit hit = HitTest(x, y);
  // The margin and the space right of a line's end do not count as selected, even when the
  // selection runs on across them.
  if (hit.column < 0 || hit.line >= LineCount() || hit.column >= LineLength(hit.line)) return false;
  const HTPos p{hit.line, hit.column};
  return !(p < SelectionStart()) && p < SelectionEnd();
}

HTPress HTCtrlLogic::LeftPress(int x, int y, bool shift, bool ctrl, bool canDragSelection, std::u16string* link) {
  const HTHit hit = HitTest(x, y);
  if (hit.column < 0) {
    if (ctrl) {
      SelectAll();
      return HTPress::kSelectAll;
    }
    m_dragMode = kDragLines;
    // With Shift the earlier starting line is kept, so the press extends from there instead of
    // starting anew.
    if (!shift) {
      m_lineSelStart = hit.line;
    }
    ExtendLines(hit.line, hit.line < m_lineSelStart);
    return HTPress::kLineDrag;
  }
  // Tested before links, so a press on a selected link drags the selection and does not open the
  // link.
  if (canDragSelection && IsInSelection(x, y)) return HTPress::kDragOut;
  if (!ctrl) {
    // LinkAt would also accept the line's end, where a link carrying on into the next line can
    // cover the offset. The column test keeps presses in the empty space from opening it.
    if (auto found = LinkAt({hit.line, hit.column}); found && hit.column < LineLength(hit.line)) {
      SetCaret({hit.line, hit.rounded}, false, true);
      if (link != nullptr) *link = *found;
      return HTPress::kLinkClick;
    }
  }
  m_dragMode = kDragChars;
  SetCaret({hit.line, hit.rounded}, shift, true);
  return HTPress::kCharDrag;
}

void HTCtrlLogic::DragTo(int x, int y) {
  const HTHit hit = HitTest(x, y);
  if (m_dragMode == kDragLines) {
    if (hit.column < 0) {
      ExtendLines(hit.line, hit.line < m_lineSelStart);
      return;
    }
    // Into the text: characters from here on, the anchor kept at the line boundary.
    m_dragMode = kDragChars;
  }
  // Does nothing when no drag was started. A point in the margin has rounded 0, so a character
  // drag there goes to the line's start and does not become a line drag.
  if (m_dragMode == kDragChars) SetCaret({hit.line, hit.rounded}, true, true);
}

void HTCtrlLogic::DragOutEndedWithoutDrop(int x, int y) {
  const HTHit hit = HitTest(x, y);
  SetCaret({hit.line, hit.rounded}, false, true);
}

void HTCtrlLogic::SelectWordAt(int x, int y) {
  const HTHit hit = HitTest(x, y);
  if (hit.column < 0 || hit.line >= LineCount() || LineLength(hit.line) == 0) return;
  const size_t first = LineStart(hit.line);
  const size_t end = first + static_cast<size_t>(LineLength(hit.line));
  // A point right of the text takes the last character of the line.
  size_t at = first + static_cast<size_t>(std::min(hit.column, LineLength(hit.line) - 1));
  while (at > first && m_text->IsContinuation(at)) --at;
  const CharClass cls = m_text->ClassAt(at);
  size_t a = at, b = at;
  while (a > first && m_text->ClassAt(a - 1) == cls) --a;
  while (a < at && m_text->IsContinuation(a)) ++a;
  while (b < end && m_text->ClassAt(b) == cls) b = std::min(CharEndAt(b), end);
  // The first call puts the anchor at the word's start, the second extends the caret to its end
  // and scrolls.
  SetCaret({hit.line, static_cast<int>(a - first)}, false, false);
  SetCaret({hit.line, static_cast<int>(b - first)}, true, true);
}

HTPress HTCtrlLogic::RightPress(int x, int y, int mode, bool canDragSelection) {
  if (mode == 0) return HTPress::kNothing;
  const HTHit hit = HitTest(x, y);
  if (hit.column < 0) {
    // The line where the selection ends is left out, because a selection of whole lines ends at
    // column 0 of the line after them.
    const bool lineSelected = HasSelection() && hit.line >= SelectionStart().line && hit.line < SelectionEnd().line;
    if (!lineSelected && (mode == 2 || (mode == 1 && !HasSelection()))) SetCaret({hit.line, 0}, false, true);
    return HTPress::kNothing;
  }
  if (IsInSelection(x, y)) return canDragSelection ? HTPress::kDragOut : HTPress::kNothing;
  const bool onLink = hit.column < LineLength(hit.line) && LinkAt({hit.line, hit.column}).has_value();
  // Mode 1 keeps an existing selection unless the press is on a link; other modes that get here
  // move the caret.
  if (mode == 1 && HasSelection() && !onLink) return HTPress::kNothing;
  SetCaret({hit.line, hit.rounded}, false, true);
  return HTPress::kNothing;
}

// The flags are copied, so the caller's array need not outlive the call, but it must hold
// kHTColorKinds entries.
void HTCtrlLogic::SetLinkKinds(const bool* isLink) { std::copy(isLink, isLink + kHTColorKinds, m_isLink); }

std::optional<std::u16string> HTCtrlLogic::LinkAt(HTPos pos) const {
  const auto run = m_runs.LinkAt(OffsetOf(Clamp(pos)), m_isLink);
  if (!run) return std::nullopt;
  // Gives the link's whole text, even when it is wrapped over several lines, since runs are kept
  // by offset.
  return std::u16string(m_text->Text().substr(run->start, run->length));
}

bool HTCtrlLogic::NextRunOfKind(uint8_t kind) {
  const auto run = m_runs.NextOfKind(OffsetOf(m_caret), kind);
  if (!run) return false;
  // The caret lands on the run's start, and the search begins strictly after the caret, so
  // repeated calls go from run to run. When none is left the caret and selection stay as they are.
  SetCaret(PosOfOffset(run->start), false, true);
  return true;
}

bool HTCtrlLogic::PrevRunOfKind(uint8_t kind) {
  const auto run = m_runs.PrevOfKind(OffsetOf(m_caret), kind);
  if (!run) return false;
  SetCaret(PosOfOffset(run->start), false, true);
  return true;
}

std::u16string WithLfLineEnds(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      out += u'\n';
      // Skips the LF of a pair, so that CR LF gives one line end: "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace taruvo
