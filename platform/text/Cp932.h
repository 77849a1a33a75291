// Code page 932 (Microsoft's Shift_JIS) <-> UTF-16, the program's multibyte
// text everywhere, independent of the Linux locale.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

// What a malformed byte sequence decodes to: the code page's own default
// character, KATAKANA MIDDLE DOT.
inline constexpr char16_t kCp932DecodeReplacement = u'\u30FB';
// What a character without a cp932 form encodes to.
inline constexpr char kCp932EncodeReplacement = '?';

// Never fails. A lead byte followed by a byte in the trail range whose pair
// has no character gives one U+30FB for both bytes; a lead byte followed by a
// byte outside the trail range (control codes, ASCII below '@', 0x7F,
// 0xFD-0xFF) gives U+30FB and the second byte is read again on its own, so a
// broken pair never swallows a line end; a lead byte at the very end gives
// U+30FB.
std::u16string Cp932ToUtf16(std::string_view bytes);
// The same conversion written to out, which holds bytes.size() units;
// returns the end of what it wrote. ASCII runs are copied eight at a time.
char16_t* Cp932ToUtf16(std::string_view bytes, char16_t* out);

// Never fails. Where several codes decode to one character the code Windows
// writes is chosen; characters without a form, unpaired surrogates and
// characters beyond U+FFFF (one "?" per pair) become "?".
std::string Utf16ToCp932(std::u16string_view text);

// The unit of one byte that is not a lead byte (0 for a lead byte).
char16_t Cp932SingleByteUnit(unsigned char byte);

// The unit of a lead byte and a byte in the trail range, U+30FB where the
// pair has no character (as Cp932ToUtf16 decodes it).
char16_t Cp932PairUnit(unsigned char lead, unsigned char trail);

// True for 0x81-0x9F and 0xE0-0xFC: the first byte of a two-byte character.
bool IsCp932LeadByte(unsigned char byte);

// True for a byte that can follow a lead byte (0x40-0x7E, 0x80-0xFC).
bool IsCp932TrailByte(unsigned char byte);

// The cp932 code of one UTF-16 unit: a single byte (< 0x100) or
// lead << 8 | trail; 0 when the unit has no form (U+0000 itself gives 0 too).
unsigned Cp932CodeOf(char16_t unit);

}  // namespace taruvo
