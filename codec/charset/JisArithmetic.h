// The arithmetic between two-byte JIS X 0208 codes and Shift_JIS pairs. No
// range check: malformed input gives whatever bytes the arithmetic yields.
#pragma once

#include <cstdint>

namespace taruvo {

inline void JisToShiftJis(uint8_t j1, uint8_t j2, uint8_t& s1, uint8_t& s2) {
  s1 = static_cast<uint8_t>(j1 < 0x5F ? (j1 + 0xE1) >> 1 : (j1 + 0x161) >> 1);
  if (j1 & 1) {
    s2 = static_cast<uint8_t>(j2 < 0x60 ? j2 + 0x1F : j2 + 0x20);
  } else {
    s2 = static_cast<uint8_t>(j2 + 0x7E);
  }
}

inline void ShiftJisToJis(uint8_t s1, uint8_t s2, uint8_t& j1, uint8_t& j2) {
  const int base = s1 <= 0x9F ? 0xE1 : 0x161;
  j1 = static_cast<uint8_t>(2 * s1 - (s2 < 0x9F ? base : base - 1));
  if (s2 < 0x7F) {
    j2 = static_cast<uint8_t>(s2 - 0x1F);
  } else if (s2 < 0x9F) {
    j2 = static_cast<uint8_t>(s2 - 0x20);
  } else {
    j2 = static_cast<uint8_t>(s2 - 0x7E);
  }
}

}  // namespace taruvo
