// Widths of text in character cells, for wrapping and alignment, measured by
// the reference text measurer (platform/TextMeasurer.h): by default East Asian
// Width wide and fullwidth characters take 2 cells, combining marks, format
// and control characters 0, everything else 1, so the result does not depend
// on the fonts of the machine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace taruvo {

// The cells of one character by the default cell count.
int CharacterCells(char32_t character);
// Cells of a whole text (columns of the reference measurer, rounded up); a
// surrogate pair is one character, an unpaired surrogate one cell.
std::size_t TextCells(std::u16string_view text);

// The longest leading part of text that fits in cells; a surrogate pair is
// never split.
std::u16string LeftByCells(std::u16string_view text, std::size_t cells);

}  // namespace taruvo
