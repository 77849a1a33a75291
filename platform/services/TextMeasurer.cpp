// Cell counting (code page 932 bytes, else ICU's East Asian Width), and the
// reference measurer.
#include "platform/services/TextMeasurer.h"

#include <unicode/uchar.h>

#include "platform/services/ProcessService.h"
#include "platform/text/Cp932.h"
#include "platform/text/Utf16Units.h"

namespace taruvo {

namespace {

CellTextMeasurer g_cells;
ProcessService<const TextMeasurer> g_reference{g_cells};
ProcessService<const TextMeasurer> g_sendColumns{g_cells};

}  // namespace

int32_t CellTextMeasurer::CellsOf(char32_t c) {
  // A Japanese fixed-pitch font draws a character as wide as its cp932 code
  // is long: the symbols, Greek and circled digits that Unicode calls
  // ambiguous are double-byte there and so two cells.
  if (c < 0x10000) {
    const unsigned code = Cp932CodeOf(static_cast<char16_t>(c));
    if (code != 0 || c == 0) return code < 0x100 ? 1 : 2;
  }
  const int32_t width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

bool CellTextMeasurer::MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const {
  SumCodePointWidths(text, ends, [](char32_t c) { return CellsOf(c); });
  return true;
}

const TextMeasurer& ReferenceTextMeasurer() { return g_reference.Current(); }

const TextMeasurer* SetReferenceTextMeasurer(const TextMeasurer* measurer) {
  return g_reference.Install(measurer);
}

const TextMeasurer& SendColumnsMeasurer() { return g_sendColumns.Current(); }

const TextMeasurer* SetSendColumnsMeasurer(const TextMeasurer* measurer) { return g_sendColumns.Install(measurer); }

int32_t MeasureTextColumns(std::u16string_view text) { return MeasureTextColumnsWith(ReferenceTextMeasurer(), text); }

int32_t MeasureTextColumnsWith(const TextMeasurer& measurer, std::u16string_view text) {
  if (text.empty()) return 0;
  std::vector<int32_t> ends;
  if (!measurer.MeasurePrefixes(text, ends) || ends.size() != text.size()) return 0;
  const int32_t unit = measurer.ZeroWidth();
  return (ends.back() + unit - 1) / unit;
}

namespace {

// The units of the code point that starts at i: two for a whole surrogate
// pair, else one (a lone surrogate counts as a character of its own).
size_t UnitsAt(std::u16string_view text, size_t i) {
  return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

// Where the code point that ends just before i starts.
size_t StartBefore(std::u16string_view text, size_t i) {
  return i >= 2 && IsLowSurrogate(text[i - 1]) && IsHighSurrogate(text[i - 2]) ? i - 2 : i - 1;
}

// Whether the code point at i is a combining mark; the variation selectors
// above U+FFFF (ideographic ones after a kanji) are marks too.
bool IsCombiningMarkAt(std::u16string_view text, size_t i) {
  const char32_t c = UnitsAt(text, i) == 2 ? CombineSurrogates(text[i], text[i + 1]) : char32_t{text[i]};
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

}  // namespace

// Walks whole code points, so neither the cut nor the step back over marks
// can leave half a surrogate pair.
std::u16string_view LeftByCells(std::u16string_view text, int32_t cells) {
  std::vector<int32_t> ends;
  if (cells <= 0 || !g_cells.MeasurePrefixes(text, ends) || ends.size() != text.size()) return text.substr(0, 0);
  size_t fit = 0;
  while (fit < text.size()) {
    const size_t next = fit + UnitsAt(text, fit);
    if (ends[next - 1] > cells) break;
    fit = next;
  }
  // A combining mark that does not fit takes its base with it: a base
  // without its marks is another character.
  while (fit > 0 && fit < text.size() && IsCombiningMarkAt(text, fit)) fit = StartBefore(text, fit);
  return text.substr(0, fit);
}

}  // namespace taruvo
