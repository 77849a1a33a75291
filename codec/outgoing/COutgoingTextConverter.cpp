// Outgoing text in US-ASCII, ISO-2022-JP and UTF-8, whole or in pieces.
#include "codec/outgoing/COutgoingTextConverter.h"

#include <algorithm>
#include <cassert>
#include <climits>

#include "codec/charset/HalfWidthKana.h"
#include "codec/filter/CShiftJIStoJIS.h"
#include "codec/linebreak/CUniStr.h"
#include "foundation/text/TextConversion.h"
#include "platform/text/Cp932.h"
#include "platform/text/Utf16Units.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

constexpr int kCodePageAscii = 20127;

// ESC $ B and ESC ( J, the mode switches of ISO-2022-JP.
constexpr size_t kEscapeLength = 3;

// One "?" for each character outside ASCII (a surrogate pair is one character).
std::string ToAscii(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    out += u < 0x80 ? static_cast<char>(u) : '?';
  }
  return out;
}

// Shift_JIS to ISO-2022-JP ending in single-byte mode: the text goes through
// the filter with a NUL after it, which brings the mode back, and the NUL is
// dropped again.
std::string SjisToIso2022Jp(std::string sjis) {
  sjis += '\0';
  CShiftJIStoNewJIS filter;
  std::string out(filter.Convert(sjis));
  assert(!out.empty() && out.back() == '\0');
  out.pop_back();
  return out;
}

// The ISO-2022-JP length of one character from the given mode, and the mode
// after it. A character whose Shift_JIS form is one byte is written in
// single-byte mode (3 more bytes to get there), any other in two-byte mode.
size_t Iso2022JpLength(char16_t u, bool& twoByte) {
  const bool single = Cp932CodeOf(u) < 0x100;
  size_t length = single ? 1 : 2;
  if (single == twoByte) length += kEscapeLength;
  twoByte = !single;
  return length;
}

// Cuts widened Shift_JIS text (as UTF-16) into ISO-2022-JP pieces of at most
// limit bytes, ending pieces only between break units where it can.
class Iso2022JpCutter {
 public:
  // s holds text with its break rules applied.
  Iso2022JpCutter(const CUniStr& s, std::u16string_view text, size_t limit, std::vector<std::string>& pieces)
      : m_s(s), m_text(text), m_limit(limit), m_pieces(pieces) {}

  void Run() {
    for (size_t pos = 0; pos < m_text.size();) pos = TakeUnit(pos, NextBreak(pos));
    if (m_end > m_start) Emit();
  }

 private:
  size_t NextBreak(size_t pos) const {
    size_t end = pos + 1;
    while (end < m_text.size() && (m_s.IsContinuation(end) || (m_s.Flags(end) & kCharBreakBefore) == 0)) ++end;
    return end;
  }

  // Bytes of text[pos, end) from the given mode, including the return to
  // single-byte mode.
  size_t Measure(size_t pos, size_t end, bool& twoByte) const {
    size_t length = 0;
    for (size_t i = pos; i < end; ++i) length += Iso2022JpLength(m_text[i], twoByte);
    return length;
  }

  // Adds the unit [pos, end) to the piece, or starts a new piece with it, or
  // cuts it; returns where the next unit starts.
  size_t TakeUnit(size_t pos, size_t end) {
    bool twoByte = m_twoByte;
    const size_t length = Measure(pos, end, twoByte);
    if (m_length + length + (twoByte ? kEscapeLength : 0) <= m_limit) {
      if (m_end == m_start) m_start = pos;
      m_end = end;
      m_length += length;
      m_twoByte = twoByte;
      return end;
    }
    if (m_end > m_start) {
      Emit();
      return pos;
    }
    return CutUnit(pos, end);
  }

  // A unit longer than a piece: as many whole characters as fit, at least one.
  size_t CutUnit(size_t pos, size_t end) {
    size_t length = 0;
    bool twoByte = false;
    size_t take = pos;
    while (take < end) {
      size_t next = take + 1;
      while (next < end && m_s.IsContinuation(next)) ++next;
      bool after = twoByte;
      const size_t add = Measure(take, next, after);
      if (take > pos && length + add + (after ? kEscapeLength : 0) > m_limit) break;
      length += add;
      twoByte = after;
      take = next;
    }
    m_start = pos;
    m_end = take;
    Emit();
    return take;
  }

  void Emit() {
    m_pieces.push_back(SjisToIso2022Jp(Utf16ToCp932(m_text.substr(m_start, m_end - m_start))));
    m_start = m_end = 0;
    m_length = 0;
    m_twoByte = false;
  }

  const CUniStr& m_s;
  std::u16string_view m_text;
  size_t m_limit;
  std::vector<std::string>& m_pieces;
  size_t m_start = 0;  // the piece being built: text[m_start, m_end)
  size_t m_end = 0;
  size_t m_length = 0;  // its bytes, without the closing ESC ( J
  bool m_twoByte = false;
};

}  // namespace

CharsetFlags COutgoingTextConverter::ConvertText(std::u16string_view text, size_t limit,
                                                 std::vector<std::string>& pieces, CharsetFlags allowed) const {
  if (text.empty()) {
    pieces.emplace_back();
    return kCharsetUsAscii;
  }
  const CharsetFlags charset = ChooseOutgoingCharset(allowed, ClassifyText(text));
  if (charset == kCharsetIso2022Jp) {
    ConvertIso2022Jp(text, limit, pieces);
  } else if (charset == kCharsetUtf8) {
    ConvertUtf8(text, limit, pieces);
  } else {
    ConvertAscii(text, limit, pieces);
  }
  return charset;
}

void COutgoingTextConverter::ConvertAscii(std::u16string_view text, size_t limit,
                                          std::vector<std::string>& pieces) const {
  const std::string ascii = ToAscii(text);
  if (limit == 0) {
    pieces.push_back(ascii);
    return;
  }
  SplitByBreakRules(std::u16string(ascii.begin(), ascii.end()), limit, pieces, kCodePageAscii);
}

void COutgoingTextConverter::ConvertUtf8(std::u16string_view text, size_t limit,
                                         std::vector<std::string>& pieces) const {
  if (limit == 0) {
    pieces.push_back(Utf16ToUtf8(text));
    return;
  }
  SplitByBreakRules(text, limit, pieces, kCodePageUtf8);
}

void COutgoingTextConverter::SplitByBreakRules(std::u16string_view text, size_t limit,
                                               std::vector<std::string>& pieces, int codePage) const {
  CUniStr s(text);
  s.ApplyBreakRules(m_noBeginChars, m_noEndChars);
  std::vector<CUniStrLineInfo> lines;
  s.WrapByBytes(static_cast<int32_t>(std::min<size_t>(limit, INT32_MAX)), lines);
  // The lines are cut from the text as given, not from the string's "?"
  // stand-ins for right-to-left characters: outgoing text loses nothing.
  for (const CUniStrLineInfo& line : lines) {
    const std::u16string_view part = text.substr(line.first, line.count);
    pieces.push_back(codePage == kCodePageUtf8 ? Utf16ToUtf8(part) : ToAscii(part));
  }
  if (lines.empty()) pieces.emplace_back();
}

void COutgoingTextConverter::ConvertIso2022Jp(std::u16string_view text, size_t limit,
                                              std::vector<std::string>& pieces) const {
  if (text.empty()) {
    pieces.emplace_back();
    return;
  }
  const std::string widened = WidenHalfWidthKana(Utf16ToCp932(text));
  if (limit == 0) {
    pieces.push_back(SjisToIso2022Jp(widened));
    return;
  }
  const std::u16string wide = Cp932ToUtf16(widened);
  CUniStr s(wide);
  s.ApplyBreakRules(m_noBeginChars, m_noEndChars);
  Iso2022JpCutter(s, wide, limit, pieces).Run();
}

}  // namespace taruvo
