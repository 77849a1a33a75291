// UTF-16 text with per-unit character information for line breaking and
// width measurement: continuation of the previous character, character
// class, line-break rules, ASCII and JIS X 0208 repertoire, widths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

class CUnicodeMap;
class TextMeasurer;

// Low 16 bits of a unit's flag entry.
enum CharFlagBits : uint32_t {
  kCharHighSurrogate = 0x0001,
  kCharLowSurrogate = 0x0002,   // continues the character before it
  kCharCombining = 0x0004,      // continues the character before it
  kCharWord = 0x0010,           // half-width letter or digit below U+0380
  kCharNoBegin = 0x0020,        // may not begin a line
  kCharNoEnd = 0x0040,          // may not end a line
  kCharBreakBefore = 0x0080,    // a line may break before this character
  kCharAscii = 0x0100,
  kCharJis = 0x0200,            // representable in JIS X 0208 (or ASCII)
  kCharGlue = 0x0400,           // set by callers: word character, never split when overlong
  kCharContinuation = kCharLowSurrogate | kCharCombining,
};

// Character classes, bits 16-19 of a unit's flag entry. A continuation unit
// carries the class of the character it continues.
enum CharClass : uint32_t {
  kClassNone = 0,
  kClassWhiteSpace = 1,
  kClassHalfAlnum = 2,
  kClassHalfKatakana = 3,
  kClassHalfOther = 4,
  kClassFullAlnum = 5,
  kClassKatakana = 6,
  kClassHiragana = 7,
  kClassIdeograph = 8,
  kClassFullOther = 9,
};
constexpr int kCharClassShift = 16;
constexpr uint32_t kCharClassMask = 0xF0000;

// One wrapped line: first unit, unit count, and whether it was wrapped (true)
// or ends at a line break or at the end of the text (false).
struct CUniStrLineInfo {
  size_t first = 0;
  size_t count = 0;
  bool wrapped = false;
  friend bool operator==(const CUniStrLineInfo&, const CUniStrLineInfo&) = default;
};

class CUniStr {
 public:
  CUniStr() = default;
  // Copies and finalises.
  explicit CUniStr(std::u16string_view text);
  CUniStr(const CUniStr&) = default;
  CUniStr& operator=(const CUniStr&) = default;
  virtual ~CUniStr() = default;

  // Appending works only before Finalize.
  void Append(std::u16string_view text);
  void AppendChars(const char16_t* text, size_t count) { Append(std::u16string_view(text, count)); }
  void AppendChar(char16_t unit) { Append(std::u16string_view(&unit, 1)); }

  // Builds the flags: every NUL becomes a space and every right-to-left
  // character "?" (the classes of such text are not ours to judge). Nothing
  // when already finalised.
  void Finalize();
  // The text as Finalize leaves it (NULs as spaces, right-to-left
  // characters as "?") without building any flags: for readers that want
  // the shown characters but lay nothing out.
  static std::u16string ShownText(std::u16string_view text);
  // Copies a range of a finalised string (text, flags, extents, average
  // width, rules flag); a count past the end, or negative, runs to the end.
  void AssignRange(const CUniStr& other, ptrdiff_t first, ptrdiff_t count);
  // Frees everything: an empty, unfinalised string.
  void Empty();

  // Sets kCharAscii and kCharJis.
  void MarkCharsetFlags();
  // Sets kCharNoBegin, kCharNoEnd and kCharBreakBefore; either set may be null.
  void ApplyBreakRules(const CUnicodeMap* noBegin, const CUnicodeMap* noEnd);
  // Measures every unit (continuation units add their width to their base and
  // get 0). measurer null: the reference measurer. avgWidth, when given,
  // receives the width of "0".
  void MeasureExtents(int32_t* avgWidth, const TextMeasurer* measurer = nullptr);
  void FreeExtents() { m_extents.clear(); m_extents.shrink_to_fit(); }

  // Wraps at columns average widths, letting characters that may not begin a
  // line hang up to columns + extraColumns. Measures first when unmeasured.
  void WrapByWidth(int32_t columns, int32_t extraColumns, std::vector<CUniStrLineInfo>& lines);
  // Wraps so that no line holds more than bytes bytes of UTF-8, unless a
  // single character is longer.
  void WrapByBytes(int32_t bytes, std::vector<CUniStrLineInfo>& lines) const;

  std::u16string_view Text() const { return m_text; }
  // The text before right-to-left characters became "?" (NULs already
  // spaces): what the characters are when they leave the program.
  std::u16string_view SourceText() const { return m_source.empty() ? std::u16string_view(m_text) : m_source; }
  const char16_t* c_str() const { return m_text.c_str(); }
  size_t GetLength() const { return m_text.size(); }
  bool IsFinalized() const { return m_finalized; }
  bool HasBreakRules() const { return m_rulesApplied; }
  uint32_t Flags(size_t i) const { return m_flags[i]; }
  CharClass ClassAt(size_t i) const { return static_cast<CharClass>((m_flags[i] & kCharClassMask) >> kCharClassShift); }
  bool IsContinuation(size_t i) const { return (m_flags[i] & kCharContinuation) != 0; }
  // Only bits below kCharClassShift; for callers' marks such as kCharGlue.
  void AddFlags(size_t i, uint32_t bits) { m_flags[i] |= bits & 0xFFFF; }
  bool HasExtents() const { return !m_extents.empty() || m_text.empty(); }
  int32_t Extent(size_t i) const { return m_extents[i]; }
  int32_t AverageWidth() const { return m_avgWidth; }

 private:
  void BuildCharFlags();
  // The same for a text of units of the Basic Multilingual Plane without
  // surrogates or right-to-left characters (nearly every mail), from one
  // table per unit; false for any other text (whose flags the general way
  // then sets, each of them).
  // Every NUL it passes becomes a space.
  bool BuildBmpCharFlags();
  // Index one past the character (base and continuation units) at i.
  size_t CharEnd(size_t i) const;
  // Units of the piece measured at pos when a full piece or more remains.
  size_t MeasurePieceLength(size_t pos) const;
  void Wrap(int64_t limit, int64_t hangingLimit, std::vector<int32_t>& widths, bool tabMode,
            std::vector<CUniStrLineInfo>& lines) const;
  // One line from start; returns where the next line starts.
  size_t WrapLine(size_t start, int64_t limit, int64_t hangingLimit, std::vector<int32_t>& widths, bool tabMode,
                  std::vector<CUniStrLineInfo>& lines) const;
  // The width of unit i at position x; in tab mode a tab's width becomes the
  // distance to the next tab stop and is stored back.
  int32_t UnitWidth(size_t i, int64_t x, std::vector<int32_t>& widths, bool tabMode) const;
  size_t ForceCut(size_t start, int64_t limit, std::vector<int32_t>& widths, bool tabMode,
                  std::vector<CUniStrLineInfo>& lines) const;

  std::u16string m_text;
  std::u16string m_source;  // kept only when right-to-left characters were replaced
  std::vector<uint32_t> m_flags;
  std::vector<int32_t> m_extents;
  int32_t m_avgWidth = 0;
  bool m_finalized = false;
  bool m_rulesApplied = false;
};

}  // namespace taruvo
