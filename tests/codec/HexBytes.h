// Bytes written as hex pairs ("1B 24 42"), for hand-made fixtures; letters
// in single quotes stand for themselves ('ab' = 61 62).
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

inline std::string HexBytes(std::string_view hex) {
  std::string out;
  const auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
    } else if (hex[i] == '\'') {
      const size_t close = hex.find('\'', i + 1);
      out.append(hex.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      out += static_cast<char>(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
      i += 2;
    }
  }
  return out;
}

}  // namespace taruvo
