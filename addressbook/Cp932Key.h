// The code page 932 form of a name by which the address book matches and
// orders its entries and groups.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

// The byte substituted for a character that code page 932 cannot hold; no
// character of the code page encodes to it.
inline constexpr char kCp932KeyReplacement = '\xFF';

// The text in code page 932, one 0xFF byte for each character without a
// form (a surrogate pair counts as one character). lossy, when given, tells
// whether that happened. An empty text gives an empty key.
std::string MakeCp932Key(std::u16string_view text, bool* lossy = nullptr);

// Keys compared character by character, a double-byte character counting
// as one unit with its lead byte high; a key that ends first is smaller.
int CompareCp932Units(std::string_view a, std::string_view b);

}  // namespace taruvo
