// The line array, its changes with their undo records, and SetText.
#include "editor/CTediData.h"

#include <array>
#include <cassert>
#include <new>

#include "editor/EditorSettings.h"

namespace taruvo {

// Keeps the text as an array of owned lines and applies edits to it, each optionally recorded in
// an undo action. An edit first builds its record, then changes the array, then calls Changed,
// which sets the change bits and drops the cached header count if the edit could affect it.
// SetText takes another path: it empties the array and refills it through AppendLine, without undo
// records. Settings are held by reference and decide the link runs and which lines count as
// header.
CTediData::CTediData(const EditorSettings& settings) : m_settings(settings) {}

// A text of 10,005 units without a break becomes a line of 10,000 marked continued and a line of 5
// with flag 0, provided the cut does not fall inside a character.
bool CTediData::SetText(std::u16string_view text) {
  RemoveAll();
  m_truncated = false;
  const CUniStr chars(text);  // for the continuation flags at a cut
  size_t lineStart = 0;
  bool ok = true;
  for (size_t i = 0; i < text.size() && ok;) {
    const char16_t unit = text[i];
    if (unit == u'\r' || unit == u'\n') {
      if (LineCount() > static_cast<int32_t>(kMaxLines)) {
        ok = false;
        break;
      }
      ok = AppendLine(text.substr(lineStart, i - lineStart), 0);
      // CR LF is one break; a lone CR or a lone LF is one too.
      i += (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
      lineStart = i;
      continue;
    }
    if (i - lineStart >= static_cast<size_t>(kMaxLineUnits)) {
      // Steps back so that a cut does not separate units that belong together. It stops one unit
      // after the line start, so each cut uses up at least one unit and the loop always ends.
      size_t cut = i;
      while (cut > lineStart + 1 && chars.IsContinuation(cut)) --cut;
      ok = AppendLine(text.substr(lineStart, cut - lineStart), CTediLineData::kContinued);
      lineStart = i = cut;
      continue;
    }
    ++i;
  }
  // Only text after the last break makes another line: "a" followed by CR LF is one line, not two.
  if (ok && lineStart < text.size()) ok = AppendLine(text.substr(lineStart), 0);
  m_truncated = !ok;
  m_headerLines = -1;
  m_changeBits = -1;
  return ok;
}

std::u16string CTediData::GetText() const {
  std::u16string out;
  for (const auto& line : m_lines) {
    out += line->Text();
    out += u"\r\n";
  }
  return out;
}

void CTediData::Changed(int32_t firstLine) {
  m_changeBits = -1;
  if (m_headerLines < 0 || firstLine <= m_headerLines) m_headerLines = -1;
}

// When the record list cannot grow, the edit still goes ahead, and the action is marked so that it
// is not taken for a complete one.
void CTediData::Record(CTediUndoAction* action, std::unique_ptr<CTediUndoData> record) {
  try {
    action->records.push_back(std::move(record));
  } catch (const std::bad_alloc&) {
    action->notUndoable = true;
  }
}

void CTediData::InsertLine(int32_t index, std::unique_ptr<CTediLineData> line, CTediUndoAction* action) {
  assert(index >= 0 && index <= LineCount());
  if (action != nullptr) {
    auto record = std::make_unique<CTediUndoData>();
    record->first = index;
    record->count = 1;
    record->kind = CTediUndoData::kInsertOne;
    // The record needs its own copy, because the line itself moves into the array below.
    record->inserted.push_back(std::make_unique<CTediLineData>(*line));
    Record(action, std::move(record));
  }
  m_lines.insert(m_lines.begin() + index, std::move(line));
  Changed(index);
}

void CTediData::InsertLines(int32_t index, int32_t count, const std::vector<std::unique_ptr<CTediLineData>>* source,
                            CTediUndoAction* action) {
  assert(index >= 0 && index <= LineCount() && count >= 0);
  if (count == 0) return;
  std::vector<std::unique_ptr<CTediLineData>> made;
  made.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // A missing source, a source shorter than count and a null element all give an empty line:
    // count 3 with two source lines adds those two and one empty line.
    const bool has = source != nullptr && static_cast<size_t>(i) < source->size() && (*source)[i] != nullptr;
    made.push_back(has ? std::make_unique<CTediLineData>(*(*source)[i]) : std::make_unique<CTediLineData>());
  }
  if (action != nullptr) {
    auto record = std::make_unique<CTediUndoData>();
    record->first = index;
    record->count = count;
    record->kind = CTediUndoData::kInsertMany;
    for (const auto& line : made) record->inserted.push_back(std::make_unique<CTediLineData>(*line));
    Record(action, std::move(record));
  }
  m_lines.insert(m_lines.begin() + index, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  Changed(index);
}

void CTediData::DeleteLines(int32_t first, int32_t count, CTediUndoAction* action) {
  assert(first >= 0 && count >= 0 && first + count <= LineCount());
  if (count == 0) return;
  const auto begin = m_lines.begin() + first;
  const auto end = begin + count;
  if (action != nullptr) {
    auto record = std::make_unique<CTediUndoData>();
    record->first = first;
    record->count = count;
    record->kind = CTediUndoData::kDelete;
    // The lines move into the record without copying their text. This leaves null pointers in the
    // array, which the erase below must remove before anything reads them.
    record->removed.assign(std::make_move_iterator(begin), std::make_move_iterator(end));
    Record(action, std::move(record));
  }
  m_lines.erase(begin, end);
  Changed(first);
}

void CTediData::ReplaceLine(int32_t index, std::unique_ptr<CTediLineData> line, CTediUndoAction* action) {
  assert(index >= 0 && index < LineCount());
  auto& slot = m_lines[static_cast<size_t>(index)];
  if (action != nullptr) {
    auto record = std::make_unique<CTediUndoData>();
    record->first = index;
    record->count = 1;
    record->kind = CTediUndoData::kReplace;
    record->inserted.push_back(std::make_unique<CTediLineData>(*line));
    // Empties the slot, which stays null until the new line is put in below.
    record->removed.push_back(std::move(slot));
    Record(action, std::move(record));
  }
  slot = std::move(line);
  Changed(index);
}

bool CTediData::AppendLine(std::u16string_view text, uint8_t flag) {
  // Tested before adding: with 10,000 lines there one more is accepted, with 10,001 it is refused.
  if (m_lines.size() > kMaxLines) return false;
  auto line = std::make_unique<CTediLineData>(text, flag);
  BuildLinkRuns(*line);
  if (m_lines.capacity() == m_lines.size()) m_lines.reserve(m_lines.size() + 32);
  m_lines.push_back(std::move(line));
  return true;
}

void CTediData::RemoveAll() {
  // The change bits are left alone here; SetText sets them itself once the new lines are in.
  m_lines.clear();
  m_headerLines = -1;
}

// Counted on demand and cached until an edit or RemoveAll resets it to -1. Counting stops at the
// first line that is not a header line, so a similar line further down is not included.
int32_t CTediData::GetHeaderLineCount() {
  if (m_headerLines < 0) {
    int32_t count = 0;
    while (count < LineCount() && IsDraftHeaderLine(GetLineText(count), m_settings.allowMessageId)) ++count;
    m_headerLines = count;
  }
  return m_headerLines;
}

void CTediData::BuildLinkRuns(CTediLineData& line) const {
  line.UpdateLinkRuns(m_settings.clickable ? &m_settings.findLinks : nullptr);
}

void CTediData::RefreshLinkRuns() {
  for (auto& line : m_lines) BuildLinkRuns(*line);
  // Undo records own separate line objects, which a pass over m_lines does not reach.
  m_history.ForEachLine([this](CTediLineData& line) { BuildLinkRuns(line); });
}

}  // namespace taruvo
