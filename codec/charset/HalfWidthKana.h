// Half-width katakana in Shift_JIS widened to their JIS X 0208 forms, since
// ISO-2022-JP mail may not carry them.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

// Every half-width katakana byte (0xA1-0xDF) becomes its full-width
// two-byte character; a letter followed by its sound mark becomes the one
// voiced letter (ｶﾞ -> ガ). Two-byte characters are copied whole.
std::string WidenHalfWidthKana(std::string_view sjis);

}  // namespace taruvo
