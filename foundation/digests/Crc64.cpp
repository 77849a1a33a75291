// CRC-64 with a compile-time table.
#include "foundation/digests/Crc64.h"

#include <array>

#include "foundation/digests/ReflectedCrcTable.h"

namespace taruvo {
namespace {

// This is the header's polynomial with its 64 bits in reverse order, as a register that shifts
// right needs.
constexpr std::array<uint64_t, 256> kCrc64Table = MakeReflectedCrcTable<uint64_t>(0x95AC9329AC4BC9B5);

}  // namespace

void Crc64Init(Crc64State& state) { state = ~uint64_t{0}; }

void Crc64Reset(Crc64State& state) { Crc64Init(state); }

void Crc64(Crc64State& state, const void* data, int64_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (int64_t i = 0; i < count; ++i) {
    // The state carries over between calls, so data fed in pieces gives the same value as one
    // call.
    state = kCrc64Table[(state ^ bytes[i]) & 0xFF] ^ (state >> 8);
  }
}

void Crc64Get(const Crc64State& state, uint64_t& out) { out = state; }

void InitCrc64Table() {}

}  // namespace taruvo
