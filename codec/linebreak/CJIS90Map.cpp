// Builds the JIS X 0208 repertoire from the code page 932 table.
#include "codec/linebreak/CJIS90Map.h"

#include <bit>
#include <string>

#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

// JIS X 0208 rows 1-84 are the Shift_JIS lead bytes 0x81-0x9F and 0xE0-0xEA.
// Row 13 (lead 0x87) holds NEC's special characters, which the standard lacks.
bool IsJis0208Lead(unsigned lead) {
  return (lead >= 0x81 && lead <= 0x9F && lead != 0x87) || (lead >= 0xE0 && lead <= 0xEA);
}

}  // namespace

CJIS90Map::CJIS90Map() {
  for (char16_t u = 1; u < 0x80; ++u) Add(u);
  for (unsigned lead = 0x81; lead <= 0xEA; ++lead) {
    if (!IsJis0208Lead(lead)) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string wide = Cp932ToUtf16(bytes);
      // Unassigned codes decode to a substitute that does not convert back
      // to the same two bytes; only assigned characters survive the round trip.
      if (wide.size() == 1 && Cp932CodeOf(wide[0]) == (lead << 8 | trail)) Add(wide[0]);
    }
  }
}

const CJIS90Map& CJIS90Map::Instance() {
  static const CJIS90Map instance;
  return instance;
}

size_t CJIS90Map::CharacterCount() const {
  size_t count = 0;
  for (uint8_t byte : m_bits) count += std::popcount(byte);
  return count;
}

size_t CJIS90Map::PageCount() const {
  size_t pages = 0;
  for (size_t page = 0; page < 64; ++page) {
    for (size_t i = page * 128; i < (page + 1) * 128; ++i) {
      if (m_bits[i] != 0) {
        ++pages;
        break;
      }
    }
  }
  return pages;
}

}  // namespace taruvo
