// CRC-32 through zlib, whose crc32 is this very CRC and much faster than a
// byte-at-a-time table (index files of a million records are checked at
// every room open).
#include "foundation/Crc32.h"

#include <zlib.h>

namespace taruvo {

uint32_t Crc32(const void* buffer, size_t length) {
  if (length == 0) {
    return 0;
  }
  return static_cast<uint32_t>(crc32_z(0, static_cast<const Bytef*>(buffer), length));
}

void InitCrc32Table() {}

}  // namespace taruvo
