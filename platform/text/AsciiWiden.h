// Widening a run of ASCII bytes to UTF-16, eight bytes at a time: the fast
// path of every byte-to-unit decoder, where each ASCII byte is its own unit.
#pragma once

#include <cstdint>
#include <cstring>

namespace taruvo {

// Copies the ASCII bytes from p on and leaves p at the first byte that is
// not ASCII (or at end). Returns the unit after the last one written; out
// must have room for end - p units.
inline char16_t* WidenAsciiRun(const uint8_t*& p, const uint8_t* end, char16_t* out) {
  while (end - p >= 8) {
    uint64_t eight;
    std::memcpy(&eight, p, 8);
    if ((eight & 0x8080808080808080ull) != 0) break;
    for (int k = 0; k < 8; ++k) out[k] = p[k];
    p += 8;
    out += 8;
  }
  while (p < end && *p < 0x80) *out++ = *p++;
  return out;
}

}  // namespace taruvo
