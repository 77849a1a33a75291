// Caret, selection, scrolling, undo actions and measuring of the editing core.
#include "editor/CTediEditor.h"

#include <cassert>

#include "platform/services/TextMeasurer.h"

namespace taruvo {

// Keeps caret, anchor and scroll origin valid over the text in m_data, and converts between
// columns and pixels. SetCaret clamps a position and then lets ScrollToCaret bring it into view;
// CaretX, ColumnAtX and HitColumn all work from the per-unit widths of MeasureLine. Edits recorded
// between BeginUndoAction and EndUndoAction form one history entry with the caret state of both
// ends, which StepHistory restores. The line after the last one, at column 0, is a legal position
// throughout, so code that reads a line must check the index first.
CTediEditor::CTediEditor(const EditorSettings& settings, TediEditorHost* host)
    : m_settings(settings), m_host(host != nullptr ? host : &m_nullHost), m_data(settings) {}

CTediEditor::~CTediEditor() = default;

// m_host is never null, which lets the other methods call it unchecked.
void CTediEditor::SetHost(TediEditorHost* host) { m_host = host != nullptr ? host : &m_nullHost; }

bool CTediEditor::SetText(std::u16string_view text) {
  // An open action is dropped without reaching the history, because its records describe lines
  // that are about to be replaced.
  m_action.reset();
  const bool whole = m_data.SetText(text);
  m_caret = m_anchor = {};
  m_firstLine = m_firstColumn = 0;
  return whole;
}

const TextMeasurer& CTediEditor::ViewMeasurer() const {
  static const CellTextMeasurer kCells;
  return m_viewMeasurer != nullptr ? *m_viewMeasurer : kCells;
}

// At least 1, since ScrollToCaret divides by it and MeasureLine takes a remainder by eight times
// it.
int32_t CTediEditor::CharWidth() const { return std::max(ViewMeasurer().ZeroWidth(), 1); }

CaretState CTediEditor::State() const {
  return {m_caret.line, m_caret.column, m_anchor.line, m_anchor.column, m_firstLine, m_firstColumn};
}

// With 3 lines, {7, 5} becomes {3, 0}, the place after the text; on a line of length 10, column 99
// becomes 10.
TediPosition CTediEditor::Clamp(TediPosition position) const {
  const int32_t count = m_data.LineCount();
  position.line = std::clamp(position.line, 0, count);
  position.column = position.line < count ? std::clamp(position.column, 0, m_data.Line(position.line).Length()) : 0;
  return position;
}

void CTediEditor::SetCaret(int32_t line, int32_t column, bool extend, int32_t scrollHint) {
  m_caret = Clamp({line, column});
  if (!extend) m_anchor = m_caret;
  ScrollToCaret(scrollHint);
}

void CTediEditor::SetAnchor(int32_t line, int32_t column) { m_anchor = Clamp({line, column}); }

void CTediEditor::ScrollToCaret(int32_t scrollHint) {
  if (scrollHint == kNoScroll) return;
  const int32_t count = m_data.LineCount();
  if (scrollHint >= 0 && scrollHint < count - 1 && m_caret.line >= scrollHint &&
      m_caret.line < scrollHint + m_visibleLines) {
    m_firstLine = scrollHint;
  } else if (m_caret.line < m_firstLine) {
    m_firstLine = m_caret.line;
  } else if (m_caret.line >= m_firstLine + m_visibleLines) {
    m_firstLine = m_caret.line - m_visibleLines + 1;
  }
  m_firstLine = std::clamp(m_firstLine, 0, count);
  const int32_t width = CharWidth();
  // Converts pixels to character cells, rounding up: x = 81 at width 8 gives 11.
  const int32_t column = (CaretX(m_caret.line, m_caret.column) + width - 1) / width;
  if (column < m_firstColumn) {
    m_firstColumn = std::min(column / 4 * 4, 1024);
  } else if (column >= m_firstColumn + m_visibleColumns) {
    // Moves in steps of 4 columns to avoid scrolling on each character. With 80 visible columns,
    // caret column 85 gives (85 - 80 + 4) / 4 * 4 = 8, so columns 8 to 87 show.
    m_firstColumn = std::max((column - m_visibleColumns + 4) / 4 * 4, 0);
  }
}

// Positions compare by line, then column. Both outputs are written even on false, when they equal
// the caret.
bool CTediEditor::GetSelection(TediPosition& start, TediPosition& end) const {
  start = std::min(m_caret, m_anchor);
  end = std::max(m_caret, m_anchor);
  return start != end;
}

// The start is inside and the end is not: a selection from column 3 to 6 of one line holds 3, 4
// and 5.
bool CTediEditor::IsInSelection(int32_t line, int32_t column) const {
  TediPosition start, end;
  if (!GetSelection(start, end)) return false;
  const TediPosition at{line, column};
  if (at < start) return false;
  if (at < end) return true;
  // The end of a paragraph counts as a character just before the next line.
  if (line < m_data.LineCount() && !m_data.Line(line).IsContinued() && column == m_data.Line(line).Length() &&
      end.line > line) {
    return true;
  }
  return false;
}

void CTediEditor::SelectAll() {
  m_anchor = {0, 0};
  m_caret = {m_data.LineCount(), 0};
  ScrollToCaret();
}

// Takes whole lines at both ends, whichever way the selection runs. From 2 to 4 the anchor is {2,
// 0} and the caret {5, 0}; from 4 to 2 they are {5, 0} and {2, 0}.
void CTediEditor::SelectLines(int32_t anchorLine, int32_t line) {
  const int32_t count = m_data.LineCount();
  anchorLine = std::clamp(anchorLine, 0, count);
  line = std::clamp(line, 0, count);
  if (line >= anchorLine) {
    m_anchor = {anchorLine, 0};
    m_caret = Clamp({line + 1, 0});
  } else {
    m_anchor = Clamp({anchorLine + 1, 0});
    m_caret = {line, 0};
  }
  ScrollToCaret();
}

// Actions do not nest: a second call keeps the first one's starting state, and the first
// EndUndoAction closes it.
void CTediEditor::BeginUndoAction() {
  if (m_action) return;
  m_action = std::make_unique<CTediUndoAction>();
  m_action->before = State();
}

void CTediEditor::EndUndoAction() {
  if (!m_action) return;
  std::unique_ptr<CTediUndoAction> action = std::move(m_action);
  // A command that recorded no edit, such as a caret move, leaves no history entry and sends no
  // notice.
  if (action->records.empty()) return;
  action->after = State();
  m_data.History().Add(std::move(action));
  m_host->TextChanged();
}

bool CTediEditor::UndoAction() { return StepHistory(&CTediUndoList::Undo); }

bool CTediEditor::RedoAction() { return StepHistory(&CTediUndoList::Redo); }

bool CTediEditor::StepHistory(bool (CTediUndoList::*step)(CTediData&, CaretState&)) {
  CaretState state;
  if (!(m_data.History().*step)(m_data, state)) {
    m_host->Beep();
    return false;
  }
  // The anchor goes first and the caret follows with extend set; otherwise SetCaret would pull the
  // anchor along and lose the selection.
  SetAnchor(state.anchorLine, state.anchorColumn);
  SetCaret(state.caretLine, state.caretColumn, true, state.firstLine);
  m_host->TextChanged();
  return true;
}

// The two forms differ at continued lines. If "abc" continues into "def", the private text is
// "abcdef" and the plain text "abc", CR LF, "def".
bool CTediEditor::MakeSelectionData(std::u16string& privateText, std::u16string& plainText) const {
  privateText.clear();
  plainText.clear();
  TediPosition start, end;
  if (!GetSelection(start, end)) return false;
  for (int32_t line = start.line; line <= end.line && line < m_data.LineCount(); ++line) {
    const std::u16string_view text = m_data.GetLineText(line);
    const size_t from = line == start.line ? std::min<size_t>(start.column, text.size()) : 0;
    const size_t to = line == end.line ? std::min<size_t>(end.column, text.size()) : text.size();
    if (to > from) {
      privateText += text.substr(from, to - from);
      plainText += text.substr(from, to - from);
    }
    if (line < end.line) {
      plainText += u"\r\n";
      if (!m_data.Line(line).IsContinued()) privateText += u"\r\n";
    }
  }
  return true;
}

// For a run at 4 of length 5, columns 4 to 8 match, and 9 only with inclusiveEnd. The first
// matching run wins; text is untouched on false.
bool CTediEditor::LinkAt(int32_t line, int32_t column, bool inclusiveEnd, std::u16string& text) const {
  if (!m_settings.clickable || line < 0 || line >= m_data.LineCount()) return false;
  for (const TediLinkRun& run : m_data.GetLinkRuns(line)) {
    const int32_t end = run.start + run.length;
    if (column >= run.start && (column < end || (inclusiveEnd && column == end))) {
      text = std::u16string(m_data.GetLineText(line).substr(static_cast<size_t>(run.start),
                                                            static_cast<size_t>(run.length)));
      return true;
    }
  }
  return false;
}

// Gives one width per UTF-16 unit. A character's first unit carries its whole width and its
// continuation units hold 0, so summing up to any character boundary is right.
std::vector<int32_t> CTediEditor::MeasureLine(int32_t line) const {
  std::vector<int32_t> widths;
  if (line < 0 || line >= m_data.LineCount()) return widths;
  const CTediLineData& data = m_data.Line(line);
  const std::u16string_view text = data.Chars().Text();
  std::vector<int32_t> ends;
  const TextMeasurer& measurer = ViewMeasurer();
  const int32_t avg = CharWidth();
  if (!measurer.MeasurePrefixes(text, ends) || ends.size() != text.size()) {
    ends.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) ends[i] = avg * static_cast<int32_t>(i + 1);
  }
  widths.assign(text.size(), 0);
  int32_t x = 0;
  int32_t previousEnd = 0;
  size_t base = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // ends holds running totals, so a unit's own width is the difference from the previous one.
    const int32_t own = ends[i] - previousEnd;
    previousEnd = ends[i];
    if (data.IsContinuationAt(static_cast<int32_t>(i))) {
      widths[base] += own;
      x += own;
      continue;
    }
    base = i;
    const int32_t stop = 8 * avg;
    // A tab reaches the next multiple of 8 average widths: with avg 10, at x = 30 it is 50 wide,
    // and at x = 80 a full 80.
    widths[i] = text[i] == u'\t' ? stop - x % stop : own;
    x += widths[i];
  }
  return widths;
}

int32_t CTediEditor::CaretX(int32_t line, int32_t column) const {
  if (line < 0 || line >= m_data.LineCount()) return 0;
  const std::vector<int32_t> widths = MeasureLine(line);
  int32_t x = 0;
  for (int32_t i = 0; i < column && i < static_cast<int32_t>(widths.size()); ++i) x += widths[i];
  return x;
}

// With two characters 10 wide, x = 15 gives column 1 when rounding down and 2 otherwise; x = 10 is
// an exact edge and gives 1 either way. A tab yields its start regardless of roundDown.
int32_t CTediEditor::ColumnAtX(int32_t line, int32_t x, bool roundDown) const {
  if (line < 0 || line >= m_data.LineCount() || x <= 0 || m_data.Line(line).Length() == 0) return 0;
  const CTediLineData& data = m_data.Line(line);
  const std::vector<int32_t> widths = MeasureLine(line);
  const int32_t length = data.Length();
  int32_t left = 0;
  for (int32_t i = 0; i < length;) {
    int32_t next = i + 1;
    while (next < length && data.IsContinuationAt(next)) ++next;
    const int32_t right = left + widths[static_cast<size_t>(i)];
    if (x == right) return next;
    if (x < right) {
      if (data.Text()[static_cast<size_t>(i)] == u'\t') return i;
      return roundDown ? i : next;
    }
    left = right;
    i = next;
  }
  return length;
}

int32_t CTediEditor::HitColumn(int32_t line, int32_t xText, int32_t* charIndex) const {
  if (charIndex != nullptr) *charIndex = 0;
  if (line < 0 || line >= m_data.LineCount() || xText < 0) return 0;
  const CTediLineData& data = m_data.Line(line);
  const std::vector<int32_t> widths = MeasureLine(line);
  const int32_t length = data.Length();
  int32_t left = 0;
  for (int32_t i = 0; i < length;) {
    // Skips continuation units so that the returned column never splits a character.
    int32_t next = i + 1;
    while (next < length && data.IsContinuationAt(next)) ++next;
    const int32_t width = widths[static_cast<size_t>(i)];
    if (xText < left + width) {
      if (charIndex != nullptr) *charIndex = i;
      // The nearer edge wins, and the exact middle goes right: for a character from 20 to 30, 24
      // lands before it and 25 after. charIndex names this character in both cases.
      return 2 * (xText - left) < width ? i : next;
    }
    left += width;
    i = next;
  }
  if (charIndex != nullptr) *charIndex = xText >= left + CharWidth() ? length + 1 : length;
  return length;
}

// A unit is marked when its kCharJis flag is clear, and only while the checkJis setting is on.
bool CTediEditor::IsMarked(int32_t line, int32_t column) const {
  if (!m_settings.checkJis || line < 0 || line >= m_data.LineCount()) return false;
  const CTediLineData& data = m_data.Line(line);
  if (column < 0 || column >= data.Length()) return false;
  return (data.Chars().Flags(static_cast<size_t>(column)) & kCharJis) == 0;
}

}  // namespace taruvo
