// Cell counts through the reference text measurer, so that column counts,
// truncation and wrapping agree.
#include "foundation/TextCells.h"

#include <algorithm>
#include <cstdint>

#include "platform/TextMeasurer.h"

namespace taruvo {

int CharacterCells(char32_t character) { return CellTextMeasurer::CellsOf(character); }

std::size_t TextCells(std::u16string_view text) { return static_cast<std::size_t>(MeasureTextColumns(text)); }

std::u16string LeftByCells(std::u16string_view text, std::size_t cells) {
  return std::u16string(TruncateToColumns(text, static_cast<int32_t>(std::min<std::size_t>(cells, INT32_MAX))));
}

}  // namespace taruvo
