// Which character set outgoing text needs: US-ASCII, ISO-2022-JP or UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace taruvo {

// A set of charsets (several bits) or one chosen charset (one bit).
using CharsetFlags = uint32_t;
inline constexpr CharsetFlags kCharsetUsAscii = 1;
inline constexpr CharsetFlags kCharsetIso2022Jp = 2;
inline constexpr CharsetFlags kCharsetUtf8 = 4;

// What a UTF-16 text holds; 0 for the empty text. Each unit is tested by
// itself, so a surrogate pair sets both bits.
using TextClass = uint32_t;
inline constexpr TextClass kTextNonAscii = 1;     // some unit is 0x80 or above
inline constexpr TextClass kTextOutsideJis = 2;   // some unit is not in JIS X 0208 (nor 1-127)

TextClass ClassifyText(std::u16string_view text);

// The one charset a text of class textClass goes out in, given the allowed ones.
CharsetFlags ChooseOutgoingCharset(CharsetFlags allowed, TextClass textClass);

// "us-ascii", "iso-2022-jp", "UTF-8" (the first bit set of those), else "".
std::string_view CharsetNameForFlags(CharsetFlags flag);

}  // namespace taruvo
