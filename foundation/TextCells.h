// Widths of text in character cells, for wrapping and alignment: East Asian
// Width wide and fullwidth characters take 2 cells, everything else 1, so the
// result does not depend on the fonts of the machine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace taruvo {

int CharacterCells(char32_t character);
// Cells of a whole text; a surrogate pair is one character, an unpaired
// surrogate one cell.
std::size_t TextCells(std::u16string_view text);

// The longest leading part of text that fits in cells; a surrogate pair is
// never split.
std::u16string LeftByCells(std::u16string_view text, std::size_t cells);

}  // namespace taruvo
