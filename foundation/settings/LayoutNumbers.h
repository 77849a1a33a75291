// The blank-separated decimal numbers of a settings value such as
// "RectWindow=10 20 800 600": windows keep their places and column widths so.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace taruvo {

// The numbers at the start of value, as many as are there: reading stops at
// the first text that is not a number in 32-bit range.
std::vector<int32_t> LayoutNumbers(std::u16string_view value);

}  // namespace taruvo
