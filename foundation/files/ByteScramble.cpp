#include "foundation/files/ByteScramble.h"

namespace taruvo {

// Byte by byte through the constexpr transforms: the compiler turns these
// loops into vector code (a table lookup per byte would not vectorise), and
// the program's files pass through them on every read and write.
void ScrambleBytes(const uint8_t* in, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = ScrambleByte(in[i]);
}

void UnscrambleBytes(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) bytes[i] = UnscrambleByte(bytes[i]);
}

}  // namespace taruvo
