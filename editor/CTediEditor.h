// The editing core of the built-in editor: a text with its caret, anchor and
// scroll position, form mode and quote mark, the open undo action, and the
// edits every command is made of (inserting text, deleting a range,
// rewrapping paragraphs). The editor view shows one and feeds it input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/CTediData.h"
#include "editor/EditorSettings.h"
#include "editor/TediEditorHost.h"

namespace taruvo {

class TextMeasurer;

struct TediPosition {
  int32_t line = 0;
  int32_t column = 0;
  friend bool operator==(const TediPosition&, const TediPosition&) = default;
  friend auto operator<=>(const TediPosition&, const TediPosition&) = default;
};

// Lines to repaint after an edit; empty when first > last.
struct TediLineRange {
  int32_t first = 1;
  int32_t last = 0;
  bool Empty() const { return first > last; }
  void Add(int32_t from, int32_t to) {
    if (from > to) return;
    if (Empty()) {
      first = from, last = to;
    } else {
      first = std::min(first, from), last = std::max(last, to);
    }
  }
};

class CTediEditor {
 public:
  // A scroll hint that means: do not scroll.
  static constexpr int32_t kNoScroll = -2;
  static constexpr std::u16string_view kClipboardMessage = u"クリップボードをオープンできません。";
  static constexpr std::u16string_view kMemoryMessage = u"メモリが足りません。";
  static constexpr std::u16string_view kFileOpenMessage = u"ファイルがオープンできません。";

  // settings and host must outlive the editor; a null host does nothing.
  CTediEditor(const EditorSettings& settings, TediEditorHost* host);
  ~CTediEditor();

  CTediData& Data() { return m_data; }
  const CTediData& Data() const { return m_data; }
  const EditorSettings& Settings() const { return m_settings; }
  void SetHost(TediEditorHost* host);
  TediEditorHost& Host() { return *m_host; }

  // Replaces the text (no undo) and puts the caret at the start. False when
  // it was truncated (see CTediData::SetText).
  [[nodiscard]] bool SetText(std::u16string_view text);

  // View geometry: the measurer of the view's font (null: character cells),
  // lines and columns that fit.
  void SetViewMeasurer(const TextMeasurer* measurer) { m_viewMeasurer = measurer; }
  const TextMeasurer& ViewMeasurer() const;
  int32_t CharWidth() const;
  void SetVisibleLines(int32_t lines) { m_visibleLines = std::max(lines, 1); }
  int32_t VisibleLines() const { return m_visibleLines; }
  void SetVisibleColumns(int32_t columns) { m_visibleColumns = std::max(columns, 1); }
  int32_t FirstLine() const { return m_firstLine; }
  void SetFirstLine(int32_t line) { m_firstLine = std::clamp(line, 0, m_data.LineCount()); }
  int32_t FirstColumn() const { return m_firstColumn; }
  void SetFirstColumn(int32_t column) { m_firstColumn = std::clamp(column, 0, 1024); }

  // Caret and selection.
  TediPosition Caret() const { return m_caret; }
  TediPosition Anchor() const { return m_anchor; }
  CaretState State() const;
  // Puts the caret there (clamped to the text); unless extend, the anchor
  // too; then scrolls as the hint says (a line to become the first visible
  // one when the caret is visible from it, kNoScroll, or -1 just enough).
  void SetCaret(int32_t line, int32_t column, bool extend, int32_t scrollHint = -1);
  void SetAnchor(int32_t line, int32_t column);
  // Ordered selection; false when it is empty.
  bool GetSelection(TediPosition& start, TediPosition& end) const;
  bool HasSelection() const { return m_caret != m_anchor; }
  // Whether a position lies inside the selection (the end of a line that is
  // not continued counts as a character).
  bool IsInSelection(int32_t line, int32_t column) const;
  void SelectAll();
  void SelectLines(int32_t anchorLine, int32_t line);
  // Scrolls so that the caret is visible.
  void ScrollToCaret(int32_t scrollHint = -1);

  bool FormMode() const { return m_formMode; }
  void SetFormMode(bool on) { m_formMode = on; }
  const std::u16string& QuoteMark() const { return m_quoteMark; }
  void SetQuoteMark(std::u16string mark) { m_quoteMark = std::move(mark); }

  // Undo actions: one per command.
  void BeginUndoAction();
  void EndUndoAction();
  bool HasOpenAction() const { return m_action != nullptr; }
  // Undo or redo the whole of one action; a beep when there is none.
  bool UndoAction();
  bool RedoAction();

  // The edits (the caller holds an undo action open).
  void InsertText(std::u16string_view text, bool quoted, bool select);
  void InsertTextQuoted(std::u16string_view text, bool quoted, bool select);
  void DeleteRange(int32_t line1, int32_t col1, int32_t line2, int32_t col2, bool collapse);
  void FormatAround(int32_t from, int32_t to, const std::vector<TediPosition*>& positions, TediLineRange& changed);
  void ReflowParagraph(int32_t first, int32_t last, const std::vector<TediPosition*>& positions,
                       TediLineRange& changed);

  // Typed characters (a burst or an input method's commit) as one action:
  // the selection goes, CR becomes a line break, other control characters
  // are dropped.
  void TypeText(std::u16string_view text);

  // Commands by code; extend keeps the anchor for moves.
  void RunCommand(uint16_t code, bool extend);
  void DeleteAtCaret();
  void Backspace();
  void CopySelection();
  void CutSelection();
  void PasteClipboard();
  void PasteQuoted();
  void PasteTextFile();
  void FormatParagraphs();
  void OpenLinkAtCaret(int mode = 0);
  void CopyLinkAtCaret();
  void DeleteSelection();

  // Text exchange forms of the selection; false when it is empty.
  bool MakeSelectionData(std::u16string& privateText, std::u16string& plainText) const;
  // The link run at a position, when links are on.
  bool LinkAt(int32_t line, int32_t column, bool inclusiveEnd, std::u16string& text) const;

  // Geometry in pixels of the view's measurer.
  std::vector<int32_t> MeasureLine(int32_t line) const;
  int32_t CaretX(int32_t line, int32_t column) const;
  int32_t ColumnAtX(int32_t line, int32_t x, bool roundDown) const;
  // The column a click at xText (pixels from the text's start) lands on, and
  // the character index under it (length + 1 a character width past the end).
  int32_t HitColumn(int32_t line, int32_t xText, int32_t* charIndex = nullptr) const;
  // Whether the character at a unit is outside JIS X 0208 (and ASCII).
  bool IsMarked(int32_t line, int32_t column) const;

 private:
  // Undo or redo one action through step, then restore its caret.
  bool StepHistory(bool (CTediUndoList::*step)(CTediData&, CaretState&));
  TediPosition Clamp(TediPosition position) const;
  void MoveCaret(TediPosition to, bool extend) { SetCaret(to.line, to.column, extend); }
  TediPosition WordStart(TediPosition at) const;
  TediPosition WordEnd(TediPosition at) const;
  TediPosition PreviousWord(TediPosition at) const;
  TediPosition NextWord(TediPosition at) const;
  TediPosition LeftOf(TediPosition at) const;
  TediPosition RightOf(TediPosition at) const;
  void MoveVertically(int32_t delta, bool extend);
  void MovePage(bool down, bool extend);
  TediPosition FindCheck(bool forward) const;
  // Replaces line index by a line of text and flag, recorded.
  void PutLine(int32_t index, std::u16string_view text, uint8_t flag);
  bool IsFixedLine(int32_t index);

  const EditorSettings& m_settings;
  TediEditorHost m_nullHost;
  TediEditorHost* m_host;
  CTediData m_data;
  const TextMeasurer* m_viewMeasurer = nullptr;
  TediPosition m_caret;
  TediPosition m_anchor;
  int32_t m_firstLine = 0;
  int32_t m_firstColumn = 0;
  int32_t m_visibleLines = 20;
  int32_t m_visibleColumns = 80;
  bool m_formMode = true;
  std::u16string m_quoteMark;
  std::unique_ptr<CTediUndoAction> m_action;
};

}  // namespace taruvo
