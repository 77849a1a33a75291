// Conversion between the program's multibyte text (code page 932, or UTF-8)
// and UTF-16, into a caller's string, and the decoding of whole text files.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

inline constexpr int kCodePage932 = 932;
inline constexpr int kCodePageUtf8 = 65001;

// Converts bytes of a code page into `out`, replacing its content. Code page
// 65001 is UTF-8 (bad sequences become U+FFFD); every other code page is read
// as 932 (malformed pairs become U+30FB). One NUL at the very end of the
// result (a counted terminator) is not kept. Never fails.
void MBToWCBuf(int codePage, std::string_view bytes, std::u16string& out);

// Converts UTF-16 into bytes of a code page, replacing the content of `out`.
// In code page 932 a character without a form becomes "?" and usedDefault,
// when given, tells whether that happened; UTF-8 never needs a default
// (unpaired surrogates become U+FFFD) and leaves usedDefault false.
void WCToMBBuf(int codePage, std::u16string_view text, std::string& out,
               bool* usedDefault = nullptr);

// The UTF-8 bytes of a UTF-16 text, without a byte-order mark.
std::string ToUtf8(std::u16string_view text);

// The text of a whole file image: UTF-16 by its byte-order mark (FF FE or
// FE FF), UTF-8 after EF BB BF, otherwise code page 932. NUL characters
// become spaces and one Ctrl-Z (0x1A) at the very end is dropped; an odd
// last byte of UTF-16 text is ignored.
std::u16string DecodeTextBuffer(std::string_view bytes);

}  // namespace taruvo
