// The fixed per-byte transform of scrambled files (room logs, caches,
// server-header files). Stored files depend on it: it must never change.
#pragma once

#include <cstddef>
#include <cstdint>

namespace taruvo {

// On the way to the disk: XOR with 0xA5, then rotate left by 3 bits.
constexpr uint8_t ScrambleByte(uint8_t plain) {
  const unsigned x = plain ^ 0xA5u;
  return static_cast<uint8_t>(((x << 3) | (x >> 5)) & 0xFFu);
}

// On the way back: rotate right by 3 bits, then XOR with 0xA5.
constexpr uint8_t UnscrambleByte(uint8_t stored) {
  const unsigned x = ((stored >> 3) | (stored << 5)) & 0xFFu;
  return static_cast<uint8_t>(x ^ 0xA5u);
}

void ScrambleBytes(const uint8_t* in, uint8_t* out, size_t count);
void UnscrambleBytes(uint8_t* bytes, size_t count);

}  // namespace taruvo
