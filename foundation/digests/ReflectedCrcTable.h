// Compile-time lookup table of a reflected (least significant bit first) CRC,
// shared by the 32-bit and 64-bit CRCs.
#pragma once

#include <array>
#include <cstdint>

namespace taruvo {

// Entry i is i shifted right eight times, XORing the reflected polynomial
// after each shift that drops a 1 bit.
template <typename Register>
constexpr std::array<Register, 256> MakeReflectedCrcTable(Register reflectedPolynomial) {
  std::array<Register, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    Register entry = i;
    for (int bit = 0; bit < 8; ++bit) {
      entry = (entry & 1) ? (entry >> 1) ^ reflectedPolynomial : entry >> 1;
    }
    table[i] = entry;
  }
  return table;
}

}  // namespace taruvo
