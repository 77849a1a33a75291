// CRC-32: zlib for long blocks, eight table lookups per 8 bytes for short
// ones (Message-IDs, names), where zlib's per-call set-up and byte-at-a-time
// tail are most of its time.
#include "foundation/digests/Crc32.h"

#include <zlib.h>

#include <array>
#include <bit>
#include <cstring>

namespace taruvo {

namespace {

using Crc32Tables = std::array<std::array<uint32_t, 256>, 8>;

// tables[k][b]: the CRC register after byte b followed by k zero bytes.
constexpr Crc32Tables MakeCrc32Tables() {
  Crc32Tables tables{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t reg = b;
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    tables[0][b] = reg;
  }
  for (size_t k = 1; k < 8; ++k) {
    for (uint32_t b = 0; b < 256; ++b) {
      const uint32_t prev = tables[k - 1][b];
      tables[k][b] = (prev >> 8) ^ tables[0][prev & 0xFF];
    }
  }
  return tables;
}

constexpr Crc32Tables kCrc32Tables = MakeCrc32Tables();

// The eight bytes are read as two little-endian words.
static_assert(std::endian::native == std::endian::little);

// Up to this many bytes the tables here are faster than zlib.
constexpr size_t kShortCrcBytes = 64;

uint32_t ShortCrc32(const unsigned char* p, size_t length) {
  const Crc32Tables& t = kCrc32Tables;
  uint32_t reg = 0xFFFFFFFFu;
  for (; length >= 8; p += 8, length -= 8) {
    uint32_t low = 0;
    uint32_t high = 0;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + 4, 4);
    low ^= reg;
    reg = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
  }
  for (; length > 0; ++p, --length) reg = (reg >> 8) ^ t[0][(reg ^ *p) & 0xFF];
  return ~reg;
}

}  // namespace

uint32_t Crc32(const void* buffer, size_t length) {
  if (length == 0) {
    return 0;
  }
  if (length <= kShortCrcBytes) return ShortCrc32(static_cast<const unsigned char*>(buffer), length);
  return static_cast<uint32_t>(crc32_z(0, static_cast<const Bytef*>(buffer), length));
}

void InitCrc32Table() {}

}  // namespace taruvo
