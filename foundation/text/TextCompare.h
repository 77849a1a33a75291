// Comparisons and searches of UTF-16, byte and code page 932 text, with and
// without case folding. Results are -1, 0 or 1 unless a function says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace taruvo {

// The simple upper-case form of one UTF-16 unit (Unicode case mapping, so
// full-width and accented letters fold too); surrogates are returned as they are.
char16_t ToUpperUnit(char16_t unit);

// The first n bytes (or fewer when a view is shorter; the shorter is smaller), unsigned.
int CompareBytes(std::string_view a, std::string_view b, std::size_t n);
// As CompareBytes with ASCII a-z folded to upper case at every byte position.
int CompareBytesNoCase(std::string_view a, std::string_view b, std::size_t n);
// The first n code units, ordinal; NUL is an ordinary unit.
int CompareWideN(std::u16string_view a, std::u16string_view b, std::size_t n);
// The first n code units after ToUpperUnit.
int CompareWideNNoCase(std::u16string_view a, std::u16string_view b, std::size_t n);

// Whole cp932 strings: ASCII letters folded to upper case except the second
// byte of a double-byte character; a string that ends first is smaller; when
// the folded forms are equal the exact bytes decide, so the order is total.
int CompareNoCaseAnsi(std::string_view a, std::string_view b);

// Version texts such as "2.10", which the program always writes with a
// two-digit minor part: the parts before the first dot compared as numbers,
// then the rest as text, code unit by code unit. A text without a dot has
// an empty major part (0).
int CompareVersionText(std::u16string_view a, std::u16string_view b);

int CompareU16(uint16_t a, uint16_t b);

// Index of the first occurrence of part, units compared after ToUpperUnit;
// -1 when absent; an empty part is found at 0.
std::ptrdiff_t FindNoCase(std::u16string_view text, std::u16string_view part);
// Byte search with ASCII a-z folded (not double-byte aware); -1 when absent;
// an empty part is found at 0.
std::ptrdiff_t FindNoCaseAnsi(std::string_view text, std::string_view part);

}  // namespace taruvo
