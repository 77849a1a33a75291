// CRC-32 with a compile-time table.
#include "foundation/Crc32.h"

#include <array>

#include "foundation/ReflectedCrcTable.h"

namespace taruvo {
namespace {

constexpr std::array<uint32_t, 256> kCrc32Table = MakeReflectedCrcTable<uint32_t>(0xEDB88320);

}  // namespace

uint32_t Crc32(const void* buffer, size_t length) {
  if (length == 0) {
    return 0;
  }
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  uint32_t reg = 0xFFFFFFFF;
  for (size_t i = 0; i < length; ++i) {
    reg = kCrc32Table[(reg ^ bytes[i]) & 0xFF] ^ (reg >> 8);
  }
  return reg ^ 0xFFFFFFFF;
}

void InitCrc32Table() {}

}  // namespace taruvo
