// Line wrapping of a CUniStr by display width or by UTF-8 bytes.
#include <cassert>

#include "codec/linebreak/CUniStr.h"
#include "platform/text/Utf16Units.h"

namespace taruvo {

namespace {

// Cuts a CUniStr into line records of start, count and a flag that is true when the line was
// wrapped rather than ended by CR, LF or the end of the text. Both entry points supply a limit and
// per-unit widths to Wrap, which calls WrapLine from each returned start until the text is used
// up. WrapLine turns to ForceCut when no break opportunity precedes the overflow. The text must be
// finalized first.
bool IsLineEnd(char16_t u) { return u == u'\r' || u == u'\n'; }

// A pair counts 4 at its high surrogate and 0 at its low one, so a sum over units gives the
// character's bytes; a lone surrogate counts 3.
int32_t Utf8Length(std::u16string_view text, size_t i) {
  const char16_t u = text[i];
  if (u < 0x80) return 1;
  if (u < 0x800) return 2;
  if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) return 4;
  if (IsLowSurrogate(u) && i > 0 && IsHighSurrogate(text[i - 1])) return 0;
  return 3;
}

}  // namespace

void CUniStr::WrapByWidth(int32_t columns, int32_t extraColumns, std::vector<CUniStrLineInfo>& lines) {
  assert(m_finalized);
  if (!HasExtents()) MeasureExtents(nullptr);
  const int64_t limit = int64_t{columns} * m_avgWidth;
  // Characters that may not begin a line are held to this limit instead: with columns 10,
  // extraColumns 2 and average width 8 they may reach 96, others 80.
  const int64_t hanging = (int64_t{columns} + extraColumns) * m_avgWidth;
  Wrap(limit, hanging, m_extents, true, lines);
}

void CUniStr::WrapByBytes(int32_t bytes, std::vector<CUniStrLineInfo>& lines) const {
  assert(m_finalized);
  // Widths from the characters as they will be written, not their "?" stand-ins.
  const std::u16string_view source = SourceText();
  std::vector<int32_t> widths(source.size(), 0);
  size_t base = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    if (!IsContinuation(i)) base = i;
    // All bytes of a character sit on its base unit, because WrapLine compares with the limit
    // there and not at continuation units.
    widths[base] += Utf8Length(source, i);
  }
  Wrap(bytes, bytes, widths, false, lines);
}

void CUniStr::Wrap(int64_t limit, int64_t hangingLimit, std::vector<int32_t>& widths, bool tabMode,
                   std::vector<CUniStrLineInfo>& lines) const {
  lines.clear();
  for (size_t start = 0; start < m_text.size();) {
    start = WrapLine(start, limit, hangingLimit, widths, tabMode, lines);
  }
}

int32_t CUniStr::UnitWidth(size_t i, int64_t x, std::vector<int32_t>& widths, bool tabMode) const {
  if (tabMode && m_text[i] == u'\t') {
    // Stops lie 8 average widths apart: with width 8, a tab at x 20 gets 44 and one at x 64 gets
    // 64. It is worked out on each visit because x depends on where the line starts.
    const int64_t stop = 8 * int64_t{std::max(m_avgWidth, 1)};
    widths[i] = static_cast<int32_t>(stop - x % stop);
  }
  return widths[i];
}

size_t CUniStr::WrapLine(size_t start, int64_t limit, int64_t hangingLimit, std::vector<int32_t>& widths,
                         bool tabMode, std::vector<CUniStrLineInfo>& lines) const {
  const size_t n = m_text.size();
  int64_t x = 0;
  size_t run = start;
  for (size_t i = start; i < n; ++i) {
    const char16_t u = m_text[i];
    if (IsLineEnd(u)) {
      lines.push_back({start, i - start, false});
      return u == u'\r' && i + 1 < n && m_text[i + 1] == u'\n' ? i + 2 : i + 1;
    }
    if (IsContinuation(i)) {
      x += UnitWidth(i, x, widths, tabMode);
      continue;
    }
    if (i > start && (m_flags[i] & kCharBreakBefore) != 0) run = i;
    x += UnitWidth(i, x, widths, tabMode);
    if (x <= ((m_flags[i] & kCharNoBegin) != 0 ? hangingLimit : limit)) continue;
    if (run > start) {
      lines.push_back({start, run - start, true});
      return run;
    }
    return ForceCut(start, limit, widths, tabMode, lines);
  }
  lines.push_back({start, n - start, false});
  return n;
}

// A run longer than the line: take what fits (glued characters always), at
// least one whole character.
size_t CUniStr::ForceCut(size_t start, int64_t limit, std::vector<int32_t>& widths, bool tabMode,
                         std::vector<CUniStrLineInfo>& lines) const {
  const size_t n = m_text.size();
  int64_t x = 0;
  size_t end = start;
  while (end < n && !IsLineEnd(m_text[end])) {
    const size_t next = CharEnd(end);
    int64_t w = 0;
    for (size_t k = end; k < next; ++k) w += UnitWidth(k, x + w, widths, tabMode);
    if ((m_flags[end] & kCharGlue) == 0 && x + w > limit) break;
    x += w;
    end = next;
  }
  // Even a character wider than the limit is taken; returning start unchanged would keep Wrap
  // looping forever.
  if (end == start) end = CharEnd(start);
  if (end < n && IsLineEnd(m_text[end])) {
    // Glued characters ran up to the line break: the line ends there.
    lines.push_back({start, end - start, false});
    return m_text[end] == u'\r' && end + 1 < n && m_text[end + 1] == u'\n' ? end + 2 : end + 1;
  }
  lines.push_back({start, end - start, end < n});
  return end;
}

}  // namespace taruvo
