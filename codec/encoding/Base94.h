// Printable numbers of fixed width that the mail store writes into its text:
// base-94 digits 0x21..0x7E, highest first, always full width.
#pragma once

#include <cstdint>
#include <string_view>

namespace taruvo {

// out receives exactly 3, 5 or 10 characters (no terminator).
void EncodeBase94Word(char* out, uint16_t value);
void EncodeBase94Dword(char* out, uint32_t value);
void EncodeBase94Qword(char* out, uint64_t value);

// False unless text has exactly the width and every character is a digit;
// on false, value holds whatever was read up to the failure. A text beyond
// the type's range wraps around.
[[nodiscard]] bool DecodeBase94Word(uint16_t& value, std::string_view text);
[[nodiscard]] bool DecodeBase94Dword(uint32_t& value, std::string_view text);
[[nodiscard]] bool DecodeBase94Qword(uint64_t& value, std::string_view text);

}  // namespace taruvo
