// Cell counts from ICU's East Asian Width property.
#include "foundation/TextCells.h"

#include <unicode/uchar.h>

namespace taruvo {
namespace {

// The character at text[i] and how many units it takes.
char32_t CharacterAt(std::u16string_view text, std::size_t i, std::size_t& units) {
  const char16_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
      text[i + 1] <= 0xDFFF) {
    units = 2;
    return 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  units = 1;
  return c;
}

}  // namespace

int CharacterCells(char32_t character) {
  const int width = u_getIntPropertyValue(static_cast<UChar32>(character), UCHAR_EAST_ASIAN_WIDTH);
  return (width == U_EA_WIDE || width == U_EA_FULLWIDTH) ? 2 : 1;
}

std::size_t TextCells(std::u16string_view text) {
  std::size_t cells = 0;
  for (std::size_t i = 0, units = 0; i < text.size(); i += units) {
    cells += CharacterCells(CharacterAt(text, i, units));
  }
  return cells;
}

std::u16string LeftByCells(std::u16string_view text, std::size_t cells) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t units = 0;
    const std::size_t width = CharacterCells(CharacterAt(text, i, units));
    if (used + width > cells) break;
    used += width;
    i += units;
  }
  return std::u16string(text.substr(0, i));
}

}  // namespace taruvo
