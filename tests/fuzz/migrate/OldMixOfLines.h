// A predecessor index (MAIL/<name>.MIX) that points at each line of a text
// log, for the targets that fuzz the text behind it: the first byte of the
// input chooses the schema (1 to 9) and which records came as titles only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo::fuzz {

inline void PutOldMixU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

inline void PutOldMixU32(std::string& out, uint32_t v) {
  PutOldMixU16(out, static_cast<uint16_t>(v & 0xFFFF));
  PutOldMixU16(out, static_cast<uint16_t>(v >> 16));
}

inline std::string OldMixOfLines(uint8_t choice, std::string_view text) {
  const uint16_t schema = static_cast<uint16_t>(choice % 9 + 1);
  std::string records;
  uint32_t count = 0;
  for (size_t at = 0; at < text.size() && count < 200; ++count) {
    const size_t lf = text.find('\n', at);
    const size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    PutOldMixU32(records, count);
    PutOldMixU16(records, static_cast<uint16_t>((choice >> 4) & 1 ? count & 1 : 1));
    PutOldMixU16(records, static_cast<uint16_t>(count % 3 == 2 ? 0x8 : 0));
    PutOldMixU32(records, static_cast<uint32_t>(at));
    // A length that runs on past the line's end now and then.
    const uint32_t length = static_cast<uint32_t>(end - at + (count % 7 == 6 ? 100 : 0));
    if (schema < 3) {
      PutOldMixU16(records, static_cast<uint16_t>(length));
      records += "ABC12345";
      PutOldMixU16(records, 0);
    } else {
      PutOldMixU32(records, length);
      records += "ABC12345";
    }
    at = end;
  }
  std::string mix;
  PutOldMixU16(mix, schema);
  PutOldMixU32(mix, 1);
  PutOldMixU16(mix, 0);
  PutOldMixU16(mix, 24);
  PutOldMixU32(mix, count);
  mix += records;
  return mix;
}

}  // namespace taruvo::fuzz
