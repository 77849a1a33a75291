// The editor's commands by code: moves, deletes, the clipboard, formatting,
// form mode, and the commands handed to the compose window.
#include "editor/CTediEditor.h"
#include "editor/EditCommandCodes.h"
#include "editor/EditorFiles.h"
#include "foundation/text/TextConversion.h"

namespace taruvo {

// Steps one character back: Clamp first makes the position valid, then continuation units are
// skipped so that the result never falls inside a character. From column 0 it goes to the end of
// the line above, and {0, 0} stays where it is.
TediPosition CTediEditor::LeftOf(TediPosition at) const {
  at = Clamp(at);
  if (at.column > 0) {
    --at.column;
    while (at.column > 0 && m_data.Line(at.line).IsContinuationAt(at.column)) --at.column;
    return at;
  }
  if (at.line > 0) return {at.line - 1, m_data.Line(at.line - 1).Length()};
  return at;
}

// Mirror of LeftOf. Besides the places inside lines, {LineCount, 0} is a valid position after the
// last line; it is reached from the end of the last line and returned unchanged from there on.
TediPosition CTediEditor::RightOf(TediPosition at) const {
  at = Clamp(at);
  if (at.line >= m_data.LineCount()) return at;
  const CTediLineData& line = m_data.Line(at.line);
  if (at.column < line.Length()) {
    ++at.column;
    while (at.column < line.Length() && line.IsContinuationAt(at.column)) ++at.column;
    return at;
  }
  return {at.line + 1, 0};
}

TediPosition CTediEditor::WordStart(TediPosition at) const {
  at = Clamp(at);
  if (at.line >= m_data.LineCount()) return at;
  const CTediLineData& line = m_data.Line(at.line);
  if (at.column >= line.Length()) return at;
  // The class of the unit at the caret decides what counts as the word. In "foo bar", column 5
  // lies in "bar", so WordStart gives 4 and WordEnd gives 7. At a line end there is no unit to
  // classify, so both return the position as it is.
  const CharClass kind = line.Chars().ClassAt(static_cast<size_t>(at.column));
  while (at.column > 0 && line.Chars().ClassAt(static_cast<size_t>(at.column - 1)) == kind) --at.column;
  return at;
}

TediPosition CTediEditor::WordEnd(TediPosition at) const {
  at = Clamp(at);
  if (at.line >= m_data.LineCount()) return at;
  const CTediLineData& line = m_data.Line(at.line);
  if (at.column >= line.Length()) return at;
  const CharClass kind = line.Chars().ClassAt(static_cast<size_t>(at.column));
  while (at.column < line.Length() && line.Chars().ClassAt(static_cast<size_t>(at.column)) == kind) ++at.column;
  return at;
}

// Skips white space to the left, then the run of one class before it. From "foo bar " at column 8
// the steps are 7 and then 4. From column 0 the search goes on at the end of the line above, but
// it crosses only that one line end; a line of blanks alone stops it at column 0.
TediPosition CTediEditor::PreviousWord(TediPosition at) const {
  at = Clamp(at);
  if (at.column == 0) {
    if (at.line == 0) return at;
    at = {at.line - 1, m_data.Line(at.line - 1).Length()};
  }
  const CUniStr& chars = m_data.Line(at.line).Chars();
  while (at.column > 0 && chars.ClassAt(static_cast<size_t>(at.column - 1)) == kClassWhiteSpace) --at.column;
  if (at.column == 0) return at;
  const CharClass kind = chars.ClassAt(static_cast<size_t>(at.column - 1));
  while (at.column > 0 && chars.ClassAt(static_cast<size_t>(at.column - 1)) == kind) --at.column;
  return at;
}

// Passes the rest of the run at the caret and the white space after it, so column 0 of "foo bar"
// leads to 3 and then 4. From the end of the last line it goes to the position after the text.
TediPosition CTediEditor::NextWord(TediPosition at) const {
  at = Clamp(at);
  if (at.line >= m_data.LineCount()) return at;
  if (at.column >= m_data.Line(at.line).Length()) {
    if (at.line + 1 >= m_data.LineCount()) return {at.line + 1, 0};
    at = {at.line + 1, 0};
  }
  const CTediLineData& line = m_data.Line(at.line);
  const CUniStr& chars = line.Chars();
  if (at.column < line.Length()) {
    const CharClass kind = chars.ClassAt(static_cast<size_t>(at.column));
    while (at.column < line.Length() && chars.ClassAt(static_cast<size_t>(at.column)) == kind) ++at.column;
  }
  while (at.column < line.Length() && chars.ClassAt(static_cast<size_t>(at.column)) == kClassWhiteSpace) ++at.column;
  return at;
}

// A target equal to the line count is allowed, as the place after the last line; one beyond the
// text leaves caret and selection untouched. The x position is measured from the current caret on
// each call, so no column is remembered between moves.
void CTediEditor::MoveVertically(int32_t delta, bool extend) {
  const int32_t target = m_caret.line + delta;
  if (target < 0 || target > m_data.LineCount()) return;
  const int32_t x = CaretX(m_caret.line, m_caret.column);
  SetCaret(target, ColumnAtX(target, x, target % 2 == 1), extend);
}

void CTediEditor::MovePage(bool down, bool extend) {
  // Half a page is at least one line, so the caret still moves in a window that shows a single
  // line.
  const int32_t page = m_settings.halfPageScroll ? std::max(m_visibleLines / 2, 1) : m_visibleLines;
  const int32_t count = m_data.LineCount();
  const int32_t x = CaretX(m_caret.line, m_caret.column);
  int32_t target = m_caret.line + (down ? page : -page);
  bool limited = false;
  if (target < 0) target = 0, limited = true;
  if (target >= count) {
    SetCaret(count, 0, extend);
    return;
  }
  int32_t first = limited ? 0 : std::clamp(m_firstLine + (down ? page : -page), 0, count);
  const int32_t column = ColumnAtX(target, x, false);
  // When the caret lands inside the new window, m_firstLine is set beforehand and SetCaret is told
  // not to scroll, so that ScrollToCaret alone settles the view. Otherwise SetCaret is called
  // without that restriction.
  if (target >= first && target < first + m_visibleLines) {
    m_firstLine = first;
    SetCaret(target, column, extend, kNoScroll);
    ScrollToCaret(first);
  } else {
    SetCaret(target, column, extend);
  }
}

// Searches for the next marked position, starting one character away from the caret so that
// repeating the command doesn't find the same place again. When nothing is marked, the result is
// the end or the start of the text, so the caret moves there.
TediPosition CTediEditor::FindCheck(bool forward) const {
  const int32_t count = m_data.LineCount();
  if (forward) {
    for (TediPosition at = RightOf(m_caret); at.line < count;) {
      // Only columns that hold a unit are tested; a line end or an empty line leads straight to
      // the next line.
      if (at.column < m_data.Line(at.line).Length()) {
        if (IsMarked(at.line, at.column)) return at;
        at = RightOf(at);
      } else {
        at = {at.line + 1, 0};
      }
    }
    return {count, 0};
  }
  TediPosition at = Clamp(m_caret);
  while (at != TediPosition{0, 0}) {
    at = LeftOf(at);
    if (IsMarked(at.line, at.column)) return at;
  }
  return {0, 0};
}

void CTediEditor::RunCommand(uint16_t code, bool extend) {
  using namespace editcmd;
  const int32_t count = m_data.LineCount();
  const int32_t line = m_caret.line;
  // The caret may stand after the last line, where no line can be read; its length then counts as
  // 0.
  const int32_t length = line < count ? m_data.Line(line).Length() : 0;
  switch (code) {
    case kClearSelection: m_anchor = m_caret; break;
    case kLeft: MoveCaret(LeftOf(m_caret), extend); break;
    case kRight: MoveCaret(RightOf(m_caret), extend); break;
    case kUp: MoveVertically(-1, extend); break;
    case kDown: MoveVertically(1, extend); break;
    case kWordStart: MoveCaret(WordStart(m_caret), extend); break;
    case kWordEnd: MoveCaret(WordEnd(m_caret), extend); break;
    case kPreviousWord: MoveCaret(PreviousWord(m_caret), extend); break;
    case kNextWord: MoveCaret(NextWord(m_caret), extend); break;
    case kPageUp: MovePage(false, extend); break;
    case kPageDown: MovePage(true, extend); break;
    case kLineStart: SetCaret(line, 0, extend); break;
    case kLineEnd: SetCaret(line, length, extend); break;
    case kNextLineStart: if (line < count) SetCaret(line + 1, 0, extend); break;
    case kParagraphStart: {
      int32_t at = std::min(line, count);
      while (at > 0 && at - 1 < count && m_data.Line(at - 1).IsContinued()) --at;
      SetCaret(at, 0, extend);
      break;
    }
    case kParagraphEnd: {
      int32_t at = line;
      while (at < count - 1 && m_data.Line(at).IsContinued()) ++at;
      SetCaret(at, at < count ? m_data.Line(at).Length() : 0, extend);
      break;
    }
    case kTextStart: SetCaret(0, 0, extend); break;
    case kTextEnd: SetCaret(count, 0, extend); break;
    case kPreviousCheck: MoveCaret(FindCheck(false), extend); break;
    case kNextCheck: MoveCaret(FindCheck(true), extend); break;
    case kCut: CutSelection(); break;
    case kCopy: CopySelection(); break;
    case kCopyLink: CopyLinkAtCaret(); break;
    case kPaste: PasteClipboard(); break;
    case kPasteQuoted: PasteQuoted(); break;
    case kPasteFile: PasteTextFile(); break;
    case kDeleteSelection: DeleteSelection(); break;
    case kDelete: DeleteAtCaret(); break;
    case kBackspace: Backspace(); break;
    case kFormat: FormatParagraphs(); break;
    // These three only switch the mode. Existing lines keep their wrap until an edit or kFormat
    // rewraps them.
    case kFormModeOn: m_formMode = true; break;
    case kFormModeOff: m_formMode = false; break;
    case kFormModeToggle: m_formMode = !m_formMode; break;
    // InsertText drops the carriage return and ends the line at the line feed, so this makes one
    // break.
    case kInsertLineBreak: InsertText(u"\r\n", false, false); break;
    case kReserve: m_host->PostCommand(kPostReserve); break;
    case kCancelReservation: m_host->PostCommand(kPostCancelReservation); break;
    case kCancelEditing: m_host->PostCommand(kPostCancelEditing); break;
    case kAttachedFiles: m_host->PostCommand(kPostAttachedFiles); break;
    case kReservationOrigin: m_host->PostCommand(kPostReservationOrigin); break;
    case kOpenLink: OpenLinkAtCaret(0); break;
    default: break;  // nothing, the prefix, undo and redo inside a longer binding, unknown codes
  }
}

// Deletes the selection, or else the character or line break after the caret. Other methods use it
// for both cases, so those that mean only a selection must check for one first.
void CTediEditor::DeleteAtCaret() {
  TediPosition start, end;
  if (GetSelection(start, end)) {
    DeleteRange(start.line, start.column, end.line, end.column, true);
  } else if (m_caret.line < m_data.LineCount()) {
    const CTediLineData& line = m_data.Line(m_caret.line);
    if (m_caret.column >= line.Length()) {
      // In form mode the end of a continued line is only a wrap point, not a break the user can
      // delete. The caret goes to the start of the next line and the deletion is tried again
      // there, so the first real character goes.
      if (m_formMode && line.IsContinued()) {
        SetCaret(m_caret.line + 1, 0, false);
        DeleteAtCaret();
        return;
      }
      // At a real line end the range from here to column 0 of the next line is the break itself;
      // deleting it joins the two lines.
      DeleteRange(m_caret.line, m_caret.column, m_caret.line + 1, 0, true);
    } else {
      // Extends the range over continuation units so that a character is deleted whole.
      int32_t next = m_caret.column + 1;
      while (next < line.Length() && line.IsContinuationAt(next)) ++next;
      DeleteRange(m_caret.line, m_caret.column, m_caret.line, next, true);
    }
  }
  // Deleting and rewrapping can leave the caret at the end of a continued line. It is moved to the
  // start of the next line, the same place in the paragraph.
  if (m_formMode && m_caret.line < m_data.LineCount()) {
    const CTediLineData& line = m_data.Line(m_caret.line);
    if (line.IsContinued() && m_caret.column >= line.Length()) SetCaret(m_caret.line + 1, 0, false);
  }
}

void CTediEditor::Backspace() {
  if (HasSelection()) {
    DeleteAtCaret();
    return;
  }
  m_caret = Clamp(m_caret);
  if (m_caret.line == 0 && m_caret.column == 0) return;
  if (m_caret.column > 0) {
    const std::u16string_view text = m_data.GetLineText(m_caret.line);
    // A high surrogate followed by a low one is removed as a pair: U+1F600, stored as D83D DE00,
    // takes width 2. Other units go one at a time.
    int32_t width = 1;
    if (m_caret.column >= 2 && (text[static_cast<size_t>(m_caret.column - 1)] & 0xFC00) == 0xDC00 &&
        (text[static_cast<size_t>(m_caret.column - 2)] & 0xFC00) == 0xD800) {
      width = 2;
    }
    DeleteRange(m_caret.line, m_caret.column - width, m_caret.line, m_caret.column, true);
    return;
  }
  // At column 0 the caret first goes to the end of the line above. A real break there is deleted
  // forwards by DeleteAtCaret. In form mode a continued line has no break to delete, so Backspace
  // runs again and takes the character before the wrap point.
  const int32_t previous = m_caret.line - 1;
  SetCaret(previous, m_data.Line(previous).Length(), false);
  if (!m_formMode || !m_data.Line(previous).IsContinued()) {
    DeleteAtCaret();
  } else {
    Backspace();
  }
}

// When there is no selection data, the clipboard keeps what it held.
void CTediEditor::CopySelection() {
  std::u16string privateText, plainText;
  if (!MakeSelectionData(privateText, plainText)) return;
  if (!m_host->SetClipboard(privateText, plainText)) m_host->ShowMessage(kClipboardMessage);
}

void CTediEditor::CutSelection() {
  // Needed because DeleteAtCaret without a selection would delete the character after the caret.
  if (!HasSelection()) return;
  CopySelection();
  DeleteAtCaret();
}

// InsertText inserts at the caret and replaces nothing, so the selection is deleted first. The
// private form is preferred because its line ends stand only at paragraph ends, which lets the
// text be wrapped anew; plain text is the fallback.
void CTediEditor::PasteClipboard() {
  DeleteSelection();
  std::optional<std::u16string> text = m_host->ClipboardPrivate();
  if (!text) text = m_host->ClipboardPlain();
  if (text && !text->empty()) InsertText(*text, false, false);
}

void CTediEditor::PasteQuoted() {
  DeleteSelection();
  const std::optional<std::u16string> text = m_host->ClipboardPlain();
  if (text && !text->empty()) InsertTextQuoted(*text, true, false);
}

void CTediEditor::PasteTextFile() {
  const std::optional<std::filesystem::path> path = m_host->ChooseTextFile();
  if (!path) return;
  std::string bytes;
  switch (ReadFileLimited(*path, CTediData::kMaxFileBytes, bytes)) {
    case FileReadResult::Read:
      break;
    case FileReadResult::CannotOpen:
      m_host->ShowMessage(kFileOpenMessage);
      return;
    case FileReadResult::TooLarge:
      m_host->ShowMessage(kMemoryMessage);
      return;
  }
  std::u16string text = DecodeTextBuffer(bytes);
  // InsertText ignores carriage returns, so a lone one would join two lines. "a\rb" therefore
  // becomes "a\nb", while "\r\n" is left alone and still gives a single break.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) text[i] = u'\n';
  }
  // Form mode is off during the insertion so that the file's lines are not rewrapped, and the
  // user's mode is put back afterwards.
  const bool formMode = m_formMode;
  m_formMode = false;
  InsertText(text, false, false);
  m_formMode = formMode;
}

void CTediEditor::FormatParagraphs() {
  TediPosition start, end;
  int32_t first = m_caret.line, last = m_caret.line;
  if (GetSelection(start, end)) {
    first = start.line;
    last = (end.column == 0 && end.line > start.line) ? end.line - 1 : end.line;
  }
  if (first >= m_data.LineCount()) return;
  // The reflow moves these copies along with the text. The anchor is then set first and the caret
  // with extend, which restores the selection around the same characters.
  TediPosition caret = m_caret, anchor = m_anchor;
  TediLineRange changed;
  FormatAround(first, last, {&caret, &anchor}, changed);
  SetAnchor(anchor.line, anchor.column);
  SetCaret(caret.line, caret.column, true);
}

// Without a link at the caret this does nothing, whereas CopyLinkAtCaret beeps.
void CTediEditor::OpenLinkAtCaret(int mode) {
  std::u16string link;
  if (LinkAt(m_caret.line, m_caret.column, true, link)) m_host->OpenLink(link, mode);
}

void CTediEditor::CopyLinkAtCaret() {
  std::u16string link;
  if (!LinkAt(m_caret.line, m_caret.column, true, link)) {
    m_host->Beep();
    return;
  }
  if (!m_host->SetClipboardPlain(link)) m_host->ShowMessage(kClipboardMessage);
}

}  // namespace taruvo
