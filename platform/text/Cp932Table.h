// The generated code page 932 tables behind platform/Cp932.h; only the
// converter reads them.
#pragma once

#include <cstddef>

namespace taruvo::cp932 {

struct EncodeEntry {
  char16_t unit;
  unsigned short code;  // a single byte, or lead << 8 | trail
};

constexpr unsigned kTrailFirst = 0x40;
constexpr unsigned kTrailLast = 0xFC;
constexpr int kLeadRows = 60;

extern const char16_t kSingleByte[256];
extern const unsigned char kLeadByte[256];
extern const signed char kLeadRow[256];
extern const char16_t kDoubleByte[kLeadRows][kTrailLast - kTrailFirst + 1];
extern const EncodeEntry kEncode[];
extern const std::size_t kEncodeCount;

}  // namespace taruvo::cp932
