// The value forms of TODOLIST.DAT's lines: lenient number readers in the
// manner of the C runtime's conversions, and the cleaning of written values
// so that no value can end its line and forge another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

// Decimal with leading blanks and a sign; no digits gives 0; out of range
// saturates to the 32-bit signed range, which is then taken as unsigned.
uint32_t ReadToDoDecimal(std::u16string_view text);
// Hexadecimal with leading blanks and an optional 0x; reading stops at the
// first other character; out of range gives 0xFFFFFFFF.
uint32_t ReadToDoHex(std::u16string_view text);
// Signed 64-bit decimal; nullopt when no digit could be read; out of range
// saturates.
std::optional<int64_t> ReadToDoInt64(std::u16string_view text);

// The value with every control character (below U+0020, U+007F, U+0085,
// U+2028, U+2029) replaced by a blank.
std::u16string CleanToDoValue(std::u16string_view value);
// "%08lX".
std::u16string ToDoHexText(uint32_t value);

}  // namespace taruvo
