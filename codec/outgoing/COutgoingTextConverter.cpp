// Outgoing text in US-ASCII, ISO-2022-JP and UTF-8, whole or in pieces.
#include "codec/outgoing/COutgoingTextConverter.h"

#include <algorithm>
#include <climits>

#include "codec/charset/HalfWidthKana.h"
#include "codec/charset/JisArithmetic.h"
#include "codec/linebreak/CUniStr.h"
#include "foundation/text/TextConversion.h"
#include "platform/text/Cp932.h"
#include "platform/text/Utf16Units.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

constexpr int kCodePageAscii = 20127;

// ESC ( B, ESC ( J and ESC $ B, the mode switches of ISO-2022-JP: each
// counts 3 bytes.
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

// The modes of the ISO-2022-JP text written here. Text starts and ends in
// ASCII (ESC ( B), so that "\" and "~" after Japanese text reach every
// reader as themselves; JIS X 0201 Roman (ESC ( J), whose 0x5C and 0x7E are
// YEN SIGN and OVERLINE, holds only those two characters when they are
// typed; JIS X 0208 (ESC $ B) holds every two-byte character.
enum class JisMode { ascii, roman, twoByte };

constexpr std::string_view kModeSwitch[] = {"\x1b(B", "\x1b(J", "\x1b$B"};

// The JIS X 0201 Roman byte of U+00A5 or U+203E, else 0.
char RomanByte(char16_t u) {
  if (u == 0x00A5) return 0x5C;
  if (u == 0x203E) return 0x7E;
  return 0;
}

// The mode a character is written in. A character whose Shift_JIS form is
// one byte goes in ASCII mode, the Roman pair in Roman mode, any other in
// two-byte mode.
JisMode ModeOf(char16_t u) {
  if (RomanByte(u) != 0) return JisMode::roman;
  return Cp932CodeOf(u) < 0x100 ? JisMode::ascii : JisMode::twoByte;
}

// Half-width katakana widened; the Roman pair kept (Shift_JIS has no form
// of its own for them); characters without a Shift_JIS form become "?".
std::u16string WidenForIso2022Jp(std::u16string_view text) {
  std::u16string out;
  size_t run = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && RomanByte(text[i]) == 0) continue;
    out += Cp932ToUtf16(WidenHalfWidthKana(Utf16ToCp932(text.substr(run, i - run))));
    if (i < text.size()) out += text[i];
    run = i + 1;
  }
  return out;
}

// Widened text (as WidenForIso2022Jp gives it) in ISO-2022-JP, back in
// ASCII mode at its end.
std::string EncodeIso2022Jp(std::u16string_view text) {
  std::string out;
  JisMode mode = JisMode::ascii;
  const auto enter = [&](JisMode next) {
    if (next != mode) out += kModeSwitch[static_cast<int>(next)];
    mode = next;
  };
  size_t run = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && RomanByte(text[i]) == 0) continue;
    const std::string sjis = Utf16ToCp932(text.substr(run, i - run));
    for (size_t k = 0; k < sjis.size(); ++k) {
      const auto b = static_cast<uint8_t>(sjis[k]);
      if (IsCp932LeadByte(b) && k + 1 < sjis.size()) {
        enter(JisMode::twoByte);
        uint8_t j1 = 0, j2 = 0;
        ShiftJisToJis(b, static_cast<uint8_t>(sjis[++k]), j1, j2);
        out += static_cast<char>(j1);
        out += static_cast<char>(j2);
      } else {
        enter(JisMode::ascii);
        out += sjis[k];
      }
    }
    if (i < text.size()) {
      enter(JisMode::roman);
      out += RomanByte(text[i]);
    }
    run = i + 1;
  }
  enter(JisMode::ascii);
  return out;
}

// The ISO-2022-JP length of one character from the given mode, and the mode
// after it: its bytes and, when the mode changes, 3 for the switch.
size_t Iso2022JpLength(char16_t u, JisMode& mode) {
  const JisMode next = ModeOf(u);
  size_t length = next == JisMode::twoByte ? 2 : 1;
  if (next != mode) length += kEscapeLength;
  mode = next;
  return length;
}

// The bytes that bring a piece ending in mode back to ASCII.
size_t ClosingLength(JisMode mode) { return mode == JisMode::ascii ? 0 : kEscapeLength; }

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

  // Bytes of text[pos, end) from the given mode, without the return to
  // ASCII mode.
  size_t Measure(size_t pos, size_t end, JisMode& mode) const {
    size_t length = 0;
    for (size_t i = pos; i < end; ++i) length += Iso2022JpLength(m_text[i], mode);
    return length;
  }

  // Adds the unit [pos, end) to the piece, or starts a new piece with it, or
  // cuts it; returns where the next unit starts.
  size_t TakeUnit(size_t pos, size_t end) {
    JisMode mode = m_mode;
    const size_t length = Measure(pos, end, mode);
    if (m_length + length + ClosingLength(mode) <= m_limit) {
      if (m_end == m_start) m_start = pos;
      m_end = end;
      m_length += length;
      m_mode = mode;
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
    JisMode mode = JisMode::ascii;
    size_t take = pos;
    while (take < end) {
      size_t next = take + 1;
      while (next < end && m_s.IsContinuation(next)) ++next;
      JisMode after = mode;
      const size_t add = Measure(take, next, after);
      if (take > pos && length + add + ClosingLength(after) > m_limit) break;
      length += add;
      mode = after;
      take = next;
    }
    m_start = pos;
    m_end = take;
    Emit();
    return take;
  }

  void Emit() {
    m_pieces.push_back(EncodeIso2022Jp(m_text.substr(m_start, m_end - m_start)));
    m_start = m_end = 0;
    m_length = 0;
    m_mode = JisMode::ascii;
  }

  const CUniStr& m_s;
  std::u16string_view m_text;
  size_t m_limit;
  std::vector<std::string>& m_pieces;
  size_t m_start = 0;  // the piece being built: text[m_start, m_end)
  size_t m_end = 0;
  size_t m_length = 0;  // its bytes, without the closing ESC ( B
  JisMode m_mode = JisMode::ascii;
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
  const std::u16string wide = WidenForIso2022Jp(text);
  if (limit == 0) {
    pieces.push_back(EncodeIso2022Jp(wide));
    return;
  }
  CUniStr s(wide);
  s.ApplyBreakRules(m_noBeginChars, m_noEndChars);
  Iso2022JpCutter(s, wide, limit, pieces).Run();
}

}  // namespace taruvo
