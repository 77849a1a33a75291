// Trimming and ASCII case of UTF-16 and cp932 text with the program's own
// notion of a blank. cp932 routines step over double-byte characters: a lead
// byte and the byte after it are one character, whose second byte is never
// tested or changed.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

// Space, tab, CR, LF and the ideographic space U+3000.
bool IsTrimBlank(char16_t unit);

// Without leading and trailing blanks.
std::u16string TrimText(std::u16string_view text);
void TrimInPlace(std::u16string& text);
// Without trailing blanks.
std::u16string TrimRightCopy(std::u16string_view text);
// Without trailing CR and LF (nothing else).
std::u16string TrimTrailingNewlines(std::u16string_view text);
std::string TrimTrailingNewlinesAnsi(std::string_view text);

// Removes trailing space, tab, CR and LF.
void TrimRightAnsi(std::string& text);
// Without leading and trailing space, tab, CR, LF and the double-byte
// ideographic space (0x81 0x40).
std::string TrimAnsiText(std::string_view text);
// Without trailing space, tab and double-byte ideographic space (CR and LF stay).
std::string TrimRightAnsiWide(std::string_view text);
// ASCII a-z upper-cased; double-byte characters untouched.
std::string ToUpperAnsi(std::string_view text);

}  // namespace taruvo
