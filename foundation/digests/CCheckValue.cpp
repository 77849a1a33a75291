// Byte-order and whole-buffer operations shared by every check value.
#include "foundation/digests/CCheckValue.h"

#include <cstring>

namespace taruvo {

// Both byte operations rest on the virtual GetSize and GetValue, and hashing on Init and Update,
// so a subclass need only supply its start value and step. CompareBytes goes through GetBytes, so
// the two cannot disagree on byte order.
void CCheckValue::Calculate(const void* buffer, int32_t count) {
  Init();
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (count == -1) {
    count = static_cast<int32_t>(std::strlen(static_cast<const char*>(buffer)));
  }
  for (int32_t i = 0; i < count; ++i) {
    Update(bytes[i]);
  }
}

int32_t CCheckValue::GetBytes(std::span<uint8_t> out) const {
  const int32_t size = GetSize();
  if (out.size() < static_cast<size_t>(size)) {
    return 0;
  }
  const uint32_t value = GetValue();
  for (int32_t i = 0; i < size; ++i) {
    // With a size of 2, 0x29B1 gives 0x29 (shift 8), then 0xB1 (shift 0).
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
  }
  return size;
}

bool CCheckValue::CompareBytes(std::span<const uint8_t> bytes) const {
  uint8_t mine[sizeof(uint32_t)] = {};
  const int32_t size = GetBytes(mine);
  return bytes.size() >= static_cast<size_t>(size) &&
         std::memcmp(mine, bytes.data(), static_cast<size_t>(size)) == 0;
}

}  // namespace taruvo
