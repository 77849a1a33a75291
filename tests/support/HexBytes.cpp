// Hex text to bytes and back for fixtures.
#include "tests/support/HexBytes.h"

#include <gtest/gtest.h>

namespace taruvo::test {

namespace {

// Turns fixture text into bytes and bytes into readable hex. The parser holds a digit as the high
// half until the next digit completes the byte, so "4|1" still gives 0x41. Malformed text records
// a test failure and returns the bytes gathered so far.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HexBytes(std::string_view hex) {
  std::string bytes;
  int high = -1;
  for (size_t i = 0; i < hex.size(); ++i) {
    const char c = hex[i];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '|') continue;
    // A quote opens literal text only between pairs; after a lone high digit it fails as a non-hex
    // character.
    if (c == '\'' && high < 0) {
      const size_t close = hex.find('\'', i + 1);
      if (close == std::string_view::npos) {
        ADD_FAILURE() << "unclosed quote in fixture";
        return bytes;
      }
      bytes.append(hex.substr(i + 1, close - i - 1));
      i = close;
      continue;
    }
    const int digit = HexDigit(c);
    if (digit < 0) {
      ADD_FAILURE() << "not a hex digit in fixture: '" << c << "'";
      return bytes;
    }
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) ADD_FAILURE() << "odd number of hex digits in fixture";
  return bytes;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // Unsigned, so that byte FF shifts to index 15 and not to a negative one.
  for (unsigned char c : bytes) {
    if (!hex.empty()) hex.push_back(' ');
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 15]);
  }
  return hex;
}

}  // namespace taruvo::test
