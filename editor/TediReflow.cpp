// Rewrapping paragraphs: the line-breaking rules (characters that may not
// begin or end a line, hanging past the width, links kept whole), measured
// on the reference measurer so that the wrap does not depend on the screen.
#include <cassert>

#include "editor/CTediEditor.h"

namespace taruvo {

namespace {

// Links at least this long are broken like other text.
constexpr size_t kReflowMaxKeptLink = 2048;

}  // namespace

// Header lines and lines that start with the quote mark are never rewrapped. The test for an empty
// mark is needed because every text starts with an empty string, which would fix all lines.
bool CTediEditor::IsFixedLine(int32_t index) {
  if (index < m_data.GetHeaderLineCount()) return true;
  if (m_quoteMark.empty()) return false;
  return m_data.GetLineText(index).starts_with(m_quoteMark);
}

// Joins the lines of one paragraph, wraps the joined text anew and carries the given positions
// over to the new lines. Positions must be translated while the old line lengths are known, and
// m_data is changed only at the end.
void CTediEditor::ReflowParagraph(int32_t first, int32_t last, const std::vector<TediPosition*>& positions,
                                  TediLineRange& changed) {
  assert(first >= 0 && last >= first && last < m_data.LineCount());
  std::u16string joined;
  std::vector<int32_t> oldLengths;
  for (int32_t i = first; i <= last; ++i) {
    joined += m_data.GetLineText(i);
    oldLengths.push_back(m_data.Line(i).Length());
  }
  if (joined.empty()) return;
  CUniStr chars(joined);
  chars.MarkCharsetFlags();
  if (m_settings.noWrapLinks && m_settings.findLinks) {
    for (const TextRun& run : m_settings.findLinks(joined)) {
      if (run.length >= kReflowMaxKeptLink) continue;
      // Glue goes on each unit of the link but the first, so a line may break before the link but
      // not inside it.
      for (size_t i = run.start + 1; i < run.start + run.length; ++i) chars.AddFlags(i, kCharGlue);
    }
  }
  chars.ApplyBreakRules(m_settings.noBegin.get(), m_settings.noEnd.get());
  chars.MeasureExtents(nullptr, m_settings.wrapMeasurer);
  std::vector<CUniStrLineInfo> wrapped;
  chars.WrapByWidth(m_settings.columns, m_settings.extraColumns, wrapped);
  if (wrapped.empty()) return;

  std::vector<std::unique_ptr<CTediLineData>> made;
  made.reserve(wrapped.size());
  for (size_t i = 0; i < wrapped.size(); ++i) {
    // All lines but the last continue the paragraph; only the last one has a real end.
    const uint8_t flag = i + 1 < wrapped.size() ? CTediLineData::kContinued : 0;
    auto line = std::make_unique<CTediLineData>(std::u16string_view(joined).substr(wrapped[i].first, wrapped[i].count),
                                                flag);
    m_data.BuildLinkRuns(*line);
    made.push_back(std::move(line));
  }
  const int32_t oldCount = last - first + 1;
  const int32_t newCount = static_cast<int32_t>(made.size());

  for (TediPosition* position : positions) {
    if (position->line < first) continue;
    if (position->line > last) {
      position->line += newCount - oldCount;
      continue;
    }
    // A position inside the paragraph becomes an offset in the joined text and is then counted off
    // along the new lines. An offset equal to a line's length stays at that line's end: with new
    // lengths 10 and 5, offset 10 gives column 10 of the first line and offset 12 column 2 of the
    // second.
    int64_t offset = std::clamp(position->column, 0, oldLengths[static_cast<size_t>(position->line - first)]);
    for (int32_t i = first; i < position->line; ++i) offset += oldLengths[static_cast<size_t>(i - first)];
    int32_t index = 0;
    while (index + 1 < newCount && offset > made[static_cast<size_t>(index)]->Length()) {
      offset -= made[static_cast<size_t>(index)]->Length();
      ++index;
    }
    *position = {first + index, static_cast<int32_t>(std::min<int64_t>(offset, made[static_cast<size_t>(index)]->Length()))};
  }

  // Only the lines that differ are replaced: a keystroke in a long
  // paragraph touches the lines from the edit to where the wrap agrees again.
  int32_t prefix = 0;
  while (prefix < std::min(oldCount, newCount) && made[static_cast<size_t>(prefix)]->SameAs(m_data.Line(first + prefix))) {
    ++prefix;
  }
  int32_t suffix = 0;
  // Limiting the suffix to what the prefix left over keeps the two from counting the same line
  // twice.
  while (suffix < std::min(oldCount, newCount) - prefix &&
         made[static_cast<size_t>(newCount - 1 - suffix)]->SameAs(m_data.Line(last - suffix))) {
    ++suffix;
  }
  if (oldCount == newCount) {
    if (prefix < oldCount) changed.Add(first + prefix, last);
  } else {
    // With a different number of lines everything below shifts, so the changed range runs to the
    // end of the old or the new text, whichever is later. m_data still has its old count here: in
    // 100 lines, a paragraph growing from 3 to 4 gives an end of 100.
    changed.Add(first + prefix, std::max(m_data.LineCount() - 1, m_data.LineCount() - 1 + newCount - oldCount));
  }
  if (prefix == oldCount && prefix == newCount) return;
  std::vector<std::unique_ptr<CTediLineData>> middle(std::make_move_iterator(made.begin() + prefix),
                                                     std::make_move_iterator(made.end() - suffix));
  m_data.DeleteLines(first + prefix, oldCount - prefix - suffix, m_action.get());
  m_data.InsertLines(first + prefix, static_cast<int32_t>(middle.size()), &middle, m_action.get());
}

// Widens the range to whole paragraphs, since a wrap depends on all the text from the paragraph's
// start, then collects the paragraphs and reflows each.
void CTediEditor::FormatAround(int32_t from, int32_t to, const std::vector<TediPosition*>& positions,
                               TediLineRange& changed) {
  const int32_t count = m_data.LineCount();
  if (count == 0) return;
  from = std::clamp(from, 0, count - 1);
  to = std::clamp(to, from, count - 1);
  while (from > 0 && m_data.Line(from - 1).IsContinued()) --from;
  while (to < count - 1 && m_data.Line(to).IsContinued()) ++to;

  std::vector<std::pair<int32_t, int32_t>> paragraphs;
  int32_t start = -1;
  for (int32_t i = from; i <= to; ++i) {
    if (IsFixedLine(i)) {
      if (start >= 0) paragraphs.emplace_back(start, i - 1);
      start = -1;
      // A fixed line must not run on into the next paragraph, so its continued flag is cleared.
      // The line count stays the same, which keeps the collected indices valid.
      if (m_data.Line(i).IsContinued()) {
        PutLine(i, m_data.GetLineText(i), 0);
        changed.Add(i, i);
      }
      continue;
    }
    if (start < 0) start = i;
    if (!m_data.Line(i).IsContinued() || i == count - 1) {
      paragraphs.emplace_back(start, i);
      start = -1;
    }
  }
  if (start >= 0) paragraphs.emplace_back(start, to);
  // Goes from the bottom up because a reflow can change the number of lines; the paragraphs above
  // it, still to be done, keep their indices.
  for (size_t i = paragraphs.size(); i-- > 0;) {
    ReflowParagraph(paragraphs[i].first, paragraphs[i].second, positions, changed);
  }
}

}  // namespace taruvo
