// Numbers typed into the account pages: the strict reading that the checks
// use (the whole text must be a number) and the lenient one that writing
// back uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace taruvo {

// Leading blanks and a sign allowed, then digits to the very end; an empty
// text is 0. None for anything else, and for a value past 32 bits.
std::optional<int32_t> WholeDecimal(std::u16string_view text);
// The leading number of the text (blanks skipped), 0 when there is none.
int32_t LenientNumber(std::u16string_view text);

}  // namespace taruvo
