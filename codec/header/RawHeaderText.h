// Raw 8-bit bytes in header fields: current mail writes them as UTF-8
// (RFC 6532), older Japanese mail as Shift_JIS. Bytes that form valid UTF-8
// are practically never text in the Japanese legacy encodings, so the
// header readers take such bytes as UTF-8 where no charset says otherwise.
#pragma once

#include <string_view>

namespace taruvo {

// True when the text holds bytes of 0x80 and above and all of them form
// valid UTF-8 sequences (no overlong forms, surrogates or values past
// U+10FFFF).
[[nodiscard]] bool IsEightBitUtf8(std::string_view text);

}  // namespace taruvo
