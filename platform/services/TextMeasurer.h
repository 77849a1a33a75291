// Text widths for wrapping and column alignment. Core code measures through
// this interface; the default counts the character cells of a Japanese
// fixed-pitch font, so wrapped text does not depend on the fonts of the
// machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text/Utf16Units.h"

namespace taruvo {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  // The width of the character "0": the unit of a column. Always above 0.
  virtual int32_t ZeroWidth() const = 0;
  // Fills ends[i] with the width of text[0..i] (cumulative, one entry per
  // UTF-16 unit; the second unit of a surrogate pair adds nothing).
  // False when the text could not be measured.
  [[nodiscard]] virtual bool MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const = 0;
};

// Fills ends as MeasurePrefixes describes from the width of each code
// point (a surrogate pair is measured once, at its first unit).
template <class WidthOf>
void SumCodePointWidths(std::u16string_view text, std::vector<int32_t>& ends, WidthOf widthOf) {
  ends.resize(text.size());
  int32_t x = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      x += widthOf(CombineSurrogates(u, text[i + 1]));
      ends[i] = x;
      ends[++i] = x;
      continue;
    }
    x += widthOf(char32_t{u});
    ends[i] = x;
  }
}

// Counts cells: a character with a code page 932 form takes as many cells as
// its code has bytes (double-byte 2, so ※ ○ ① α × are 2; ASCII, controls and
// half-width katakana 1); one without takes 2 when East Asian Wide or
// Fullwidth, else 1. The one count of columns for every caller.
class CellTextMeasurer final : public TextMeasurer {
 public:
  int32_t ZeroWidth() const override { return 1; }
  [[nodiscard]] bool MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const override;

  // The cells of one code point.
  static int32_t CellsOf(char32_t c);
};

// The reference measurer that wrapping uses when no other is given (the
// application may install one; null restores the cell measurer). Returns the
// previous one. Worker threads measure too: an installed measurer must be
// safe to call from several threads at once.
const TextMeasurer& ReferenceTextMeasurer();
const TextMeasurer* SetReferenceTextMeasurer(const TextMeasurer* measurer);

// The width of a text in columns of the reference measurer, rounded up;
// 0 for an empty text.
int32_t MeasureTextColumns(std::u16string_view text);
// The same in columns of the given measurer.
int32_t MeasureTextColumnsWith(const TextMeasurer& measurer, std::u16string_view text);

// The application's text-measuring context: the font the person chose for
// counting the columns of the send dialog's header and footer fields
// ("SendMailFont"), installed once at start-up; cells until then. The font
// measurer it holds may only be called on the user-interface thread, so
// only the send dialog and the send wizard measure with it.
const TextMeasurer& SendColumnsMeasurer();
const TextMeasurer* SetSendColumnsMeasurer(const TextMeasurer* measurer);
// The longest leading part of text that fits into the given character
// cells, whatever measurer is installed: for texts lined up in a message box
// or a title, where the fonts are not known. A surrogate pair is never cut,
// and a base goes with the combining marks that do not fit after it.
std::u16string_view LeftByCells(std::u16string_view text, int32_t cells);

}  // namespace taruvo
