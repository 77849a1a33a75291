// Byte fixtures written as hex text ("FF FE 00 41"), so that a test shows the
// bytes of a format as the format describes them.
#pragma once

#include <string>
#include <string_view>

namespace taruvo::test {

// Pairs of hex digits; spaces, line breaks and '|' (a field separator for the
// reader) are ignored, and text in single quotes stands for itself ('ab' is
// 61 62). A malformed text fails the test.
std::string HexBytes(std::string_view hex);
// The bytes as upper-case hex pairs separated by spaces, for failure output.
std::string ToHex(std::string_view bytes);

}  // namespace taruvo::test
