// Inserting text at the caret and deleting a range: the two edits every
// command is made of.
#include <cassert>

#include "editor/CTediEditor.h"
#include "editor/EditorQuoteRewrapper.h"
#include "foundation/text/MailText.h"
#include "platform/services/TextMeasurer.h"

namespace taruvo {

namespace {

// The line being built may grow past the line limit only by continuation
// units; this much is kept at most.
constexpr size_t kInsertGatherLimit = 32000;

}  // namespace

// Replaces a line with a new one, whose link runs are built before it is handed over to m_data.
void CTediEditor::PutLine(int32_t index, std::u16string_view text, uint8_t flag) {
  auto line = std::make_unique<CTediLineData>(text, flag);
  m_data.BuildLinkRuns(*line);
  m_data.ReplaceLine(index, std::move(line), m_action.get());
}

// Cuts the caret's line in two, collects the new text behind the first part, puts the second part
// after it and inserts the resulting lines in one go. When a limit is reached it beeps and stops,
// but what was gathered so far and the old rest of the line are still inserted.
void CTediEditor::InsertText(std::u16string_view text, bool quoted, bool select) {
  const int32_t L = std::clamp(m_caret.line, 0, m_data.LineCount());
  std::u16string gathered;
  std::u16string tail;
  uint8_t flag = 0;
  const bool lineExisted = L < m_data.LineCount();
  int32_t C = 0;
  if (lineExisted) {
    const std::u16string_view old = m_data.GetLineText(L);
    C = std::clamp(m_caret.column, 0, static_cast<int32_t>(old.size()));
    gathered.assign(old.substr(0, static_cast<size_t>(C)));
    tail.assign(old.substr(static_cast<size_t>(C)));
    // The old flag goes to the last line made, since that line ends where the old one did.
    flag = m_data.GetLineFlag(L);
    m_data.DeleteLines(L, 1, m_action.get());
  }
  const CUniStr chars(text);
  std::vector<std::unique_ptr<CTediLineData>> made;
  const int32_t tabStop = 4 * m_settings.tab;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool continuation = chars.IsContinuation(i);
    // Tested before a unit is added and never in front of a continuation unit, so a character
    // isn't split. In form mode unquoted text goes on in a continued line, which FormatAround
    // later wraps properly; otherwise the insertion stops.
    if (gathered.size() > static_cast<size_t>(CTediData::kMaxLineUnits) && !continuation) {
      if (!(m_formMode && !quoted)) {
        m_host->Beep();
        break;
      }
      made.push_back(std::make_unique<CTediLineData>(gathered, CTediLineData::kContinued));
      gathered.clear();
    }
    if (gathered.size() >= kInsertGatherLimit ||
        static_cast<size_t>(m_data.LineCount()) + made.size() > CTediData::kMaxLines) {
      m_host->Beep();
      break;
    }
    if (unit == u'\r') continue;
    if (unit == u'\n') {
      made.push_back(std::make_unique<CTediLineData>(gathered, 0));
      gathered.clear();
    } else if (unit == u'\t' && tabStop > 0) {
      // A tab becomes at least one space and fills up to the next multiple of tabStop in measured
      // columns. With a stop of 8, text 5 columns wide gets 3 spaces and text 8 wide gets 8. With
      // tabStop 0 the tab itself is stored.
      int32_t columns = MeasureTextColumns(gathered);
      do {
        gathered.push_back(u' ');
        ++columns;
      } while (columns % tabStop != 0);
    } else {
      gathered.push_back(unit);
    }
  }
  // A quoted text may leave a last line with nothing but the quote mark; it is emptied so that no
  // bare mark remains.
  if (quoted && gathered == m_quoteMark) gathered.clear();
  // Taken before the tail is added, because the caret belongs right after the inserted text.
  const int32_t lastGathered = static_cast<int32_t>(gathered.size());
  const std::u16string last = gathered + tail;
  // After the end of the text an empty last line is not created: inserting "a\n" there makes one
  // line, and the caret goes to the position after it.
  if (lineExisted || !last.empty()) made.push_back(std::make_unique<CTediLineData>(last, flag));
  for (auto& line : made) m_data.BuildLinkRuns(*line);
  const int32_t madeBeforeLast = static_cast<int32_t>(made.size()) - ((lineExisted || !last.empty()) ? 1 : 0);
  m_data.InsertLines(L, static_cast<int32_t>(made.size()), &made, m_action.get());
  TediPosition start{L, C};
  TediPosition caret{L + madeBeforeLast, lastGathered};
  if (m_formMode && !quoted && m_data.LineCount() > 0) {
    int32_t to = std::min(caret.line, m_data.LineCount() - 1);
    if (C == 0 && lastGathered == 0 && caret.line > L) to = caret.line - 1;
    if (to >= L) {
      TediLineRange changed;
      FormatAround(L, to, {&start, &caret}, changed);
    }
  }
  // The first call sets the start of the inserted text, the second extends from it when select is
  // set or drops the selection when not.
  SetCaret(start.line, start.column, false, kNoScroll);
  SetCaret(caret.line, caret.column, select);
}

void CTediEditor::InsertTextQuoted(std::u16string_view text, bool quoted, bool select) {
  if (!quoted) {
    InsertText(text, false, select);
    return;
  }
  // Quoted text needs lines of its own, so a break is inserted before it if the caret is inside a
  // line, and after it if the insertion ends inside one.
  if (m_caret.column != 0) InsertText(u"\r\n", false, false);
  const EditorQuoteRewrapper rewrapper(m_settings);
  std::u16string quotedText;
  if (QuoteTextLines(quotedText, text, m_quoteMark, m_settings.wrapQuoted ? &rewrapper : nullptr,
                     m_settings.quoteKeepsLinks)) {
    InsertText(quotedText, true, select);
    if (m_caret.column != 0) InsertText(u"\r\n", false, false);
  }
}

// The end must not lie before the start; line2 may equal the line count, the position after the
// text. With collapse the caret goes to the place of the deletion, without it caret and anchor
// keep to their text.
void CTediEditor::DeleteRange(int32_t line1, int32_t col1, int32_t line2, int32_t col2, bool collapse) {
  assert(line2 >= line1);
  const int32_t count = m_data.LineCount();
  TediPosition result{line1, col1};
  bool reformat = true;
  if (line1 == line2) {
    if (line1 >= count) return;
    const std::u16string_view old = m_data.GetLineText(line1);
    const size_t from = std::min<size_t>(static_cast<size_t>(std::max(col1, 0)), old.size());
    const size_t to = std::max(from, std::min<size_t>(static_cast<size_t>(std::max(col2, 0)), old.size()));
    const std::u16string joined = std::u16string(old.substr(0, from)) + std::u16string(old.substr(to));
    const uint8_t flag = m_data.GetLineFlag(line1);
    result.column = static_cast<int32_t>(from);
    // A continued line has no paragraph end of its own, so when it becomes empty it is removed. An
    // emptied line with a real end stays as an empty line.
    if (joined.empty() && (flag & CTediLineData::kContinued) != 0) {
      m_data.DeleteLines(line1, 1, m_action.get());
      result = {std::min(line1, m_data.LineCount()), 0};
    } else {
      PutLine(line1, joined, flag);
    }
  } else {
    std::u16string joined;
    if (line1 < count) {
      const std::u16string_view first = m_data.GetLineText(line1);
      result.column = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(std::max(col1, 0)), first.size()));
      joined.assign(first.substr(0, static_cast<size_t>(result.column)));
    }
    uint8_t flag = 0;
    if (line2 < count) {
      const std::u16string_view second = m_data.GetLineText(line2);
      joined += second.substr(std::min<size_t>(static_cast<size_t>(std::max(col2, 0)), second.size()));
      // The joined line ends as the second line did, so it takes that line's flag.
      flag = m_data.GetLineFlag(line2);
    }
    // Outside form mode nothing would wrap an overlong joined line, so the deletion is refused
    // before anything has changed.
    if (!m_formMode && joined.size() > static_cast<size_t>(CTediData::kMaxLineUnits)) {
      m_host->Beep();
      return;
    }
    // Whole lines cut out between real paragraph ends leave the neighbouring paragraphs as they
    // were, so no rewrap is needed. This holds only if the line above the range and the line at
    // its end are both not continued.
    reformat = !(col1 == 0 && col2 == 0 && !(line1 > 0 && line1 - 1 < count && m_data.Line(line1 - 1).IsContinued()) &&
                 !(line2 < count && m_data.Line(line2).IsContinued()));
    if (line1 < count) m_data.DeleteLines(line1, std::min(line2, count - 1) - line1 + 1, m_action.get());
    if (joined.empty() && ((flag & CTediLineData::kContinued) != 0 || line1 >= m_data.LineCount())) {
      result = {std::min(line1, m_data.LineCount()), 0};
    } else {
      auto line = std::make_unique<CTediLineData>(joined, flag);
      m_data.BuildLinkRuns(*line);
      m_data.InsertLine(line1, std::move(line), m_action.get());
    }
  }
  TediPosition caret = m_caret;
  TediPosition anchor = m_anchor;
  if (!collapse) {
    for (TediPosition* position : {&caret, &anchor}) {
      if (position->line == line2 && position->column >= col2) {
        *position = {result.line, position->column + result.column - col2};
      } else if (position->line > line2) {
        position->line += result.line - line2;
      }
    }
  }
  if (m_formMode && reformat && result.line < m_data.LineCount()) {
    TediLineRange changed;
    FormatAround(result.line, result.line, {&caret, &anchor, &result}, changed);
  }
  if (collapse) {
    SetCaret(result.line, result.column, false);
  } else {
    SetAnchor(anchor.line, anchor.column);
    SetCaret(caret.line, caret.column, true);
  }
}

void CTediEditor::TypeText(std::u16string_view text) {
  // Puts the deletion of the selection and the insertion into one undo action.
  BeginUndoAction();
  DeleteSelection();
  std::u16string buffer;
  buffer.reserve(text.size());
  for (char16_t unit : text) {
    // InsertText skips carriage returns, so the Enter key's character has to become a line feed.
    // Control characters below 32 other than tab and line feed are dropped.
    if (unit == u'\r') {
      buffer.push_back(u'\n');
    } else if (unit == u'\t' || unit == u'\n' || unit >= 32) {
      buffer.push_back(unit);
    }
  }
  if (!buffer.empty()) InsertText(buffer, false, false);
  EndUndoAction();
}

void CTediEditor::DeleteSelection() {
  // Without this check DeleteAtCaret would delete the character after the caret.
  if (HasSelection()) DeleteAtCaret();
}

}  // namespace taruvo
