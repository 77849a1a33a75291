// CRC-16 table and update step. The table is built at compile time, so it is
// ready before any code runs and needs no start-up call.
#include "foundation/digests/CCRC.h"

#include <array>

namespace taruvo {
namespace {

constexpr std::array<uint16_t, 256> MakeCrc16Table() {
  std::array<uint16_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t entry = i << 8;
    for (int bit = 0; bit < 8; ++bit) {
      entry = (entry & 0x8000) ? (entry << 1) ^ 0x1021 : entry << 1;
    }
    table[i] = static_cast<uint16_t>(entry);
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrc16Table = MakeCrc16Table();

}  // namespace

void CCRC::Update(uint8_t byte) {
  m_value = (kCrc16Table[((m_value >> 8) ^ byte) & 0xFF] ^ (m_value << 8)) & 0xFFFF;
}

uint16_t Crc16OfBuffer(const void* buffer, size_t length) {
  CCRC crc;
  crc.Init();
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  for (size_t i = 0; i < length; ++i) {
    crc.Update(bytes[i]);
  }
  return static_cast<uint16_t>(crc.GetValue());
}

}  // namespace taruvo
