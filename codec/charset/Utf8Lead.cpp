// The lead-byte table, built at compile time.
#include "codec/charset/Utf8Lead.h"

#include <array>

namespace taruvo {
namespace {

// Counts the leading one-bits of each byte value at compile time, so that a lookup is one array
// read and needs no start-up call: 0xE3 (11100011) gives 3.
constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    int ones = 0;
    while (ones < 8 && (b & (0x80 >> ones)) != 0) ++ones;
    table[b] = static_cast<uint8_t>(ones);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();

}  // namespace

int Utf8LeadLength(uint8_t byte) { return kTable[byte]; }

void InitUtf8LeadTable() {}

}  // namespace taruvo
