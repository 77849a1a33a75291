// Half-width katakana in Shift_JIS widened to their JIS X 0208 forms, since
// ISO-2022-JP mail may not carry them.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace taruvo {

// One half-width form (a byte, or a letter and its sound mark) and its
// full-width character, both UTF-16.
struct HalfWidthKanaWidening {
  std::u16string_view from;
  std::u16string_view to;
};

// The 89 widenings in the order they are looked up: the punctuation and
// small letters 0xA1-0xB0, the 26 letters with a sound mark, the letters
// 0xB1-0xDD, then the two sound marks alone.
std::span<const HalfWidthKanaWidening> HalfWidthKanaWidenings();

// Every half-width katakana byte (0xA1-0xDF) becomes its full-width
// two-byte character; a letter followed by its sound mark becomes the one
// voiced letter (ｶﾞ -> ガ). Two-byte characters are copied whole.
std::string WidenHalfWidthKana(std::string_view sjis);

}  // namespace taruvo
