/*
 * Maps bytes through two 256-entry tables built at compile time from the per-byte transforms, so a
 * buffer costs one lookup per byte. A result depends on the byte's value alone, not its position,
 * so data may be processed in pieces of any size.
 */
#include "foundation/ByteScramble.h"

#include <array>

namespace taruvo {

namespace {

template <uint8_t (*Transform)(uint8_t)>
constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> table{};
  // The counter is wider than a byte: a uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (unsigned i = 0; i < 256; ++i) table[i] = Transform(static_cast<uint8_t>(i));
  return table;
}

constexpr std::array<uint8_t, 256> kScramble = MakeTable<ScrambleByte>();
constexpr std::array<uint8_t, 256> kUnscramble = MakeTable<UnscrambleByte>();

}  // namespace

void ScrambleBytes(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = kScramble[in[i]];
}

void UnscrambleBytes(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) bytes[i] = kUnscramble[bytes[i]];
}

}  // namespace taruvo
