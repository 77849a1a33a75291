// Base-94 fixed-width numbers.
#include "codec/encoding/Base94.h"

#include <cstddef>

namespace taruvo {
namespace {

// Each number is written as base-94 digits from the lowest up, filling the field from its right
// end, and read back from the left. The widths 3, 5 and 10 are the smallest that hold every 16, 32
// and 64 bit value.
constexpr char kFirstDigit = 0x21;
constexpr char kLastDigit = 0x7E;

template <typename T>
void Encode(char* out, T value, size_t width) {
  for (size_t i = width; i-- > 0;) {
    // 200 in three places gives the digits 0, 2, 12 and so "!#-".
    out[i] = static_cast<char>(kFirstDigit + static_cast<int>(value % 94));
    value /= 94;
  }
}

template <typename T>
bool Decode(T& value, std::string_view text, size_t width) {
  value = 0;
  if (text.size() != width) return false;
  for (const char c : text) {
    if (c < kFirstDigit || c > kLastDigit) return false;
    // Reading "!#-" back runs 0, then 2, then 2 * 94 + 12 = 200.
    value = static_cast<T>(value * 94u + static_cast<T>(c - kFirstDigit));
  }
  return true;
}

}  // namespace

void EncodeBase94Word(char* out, uint16_t value) { Encode(out, value, 3); }
void EncodeBase94Dword(char* out, uint32_t value) { Encode(out, value, 5); }
void EncodeBase94Qword(char* out, uint64_t value) { Encode(out, value, 10); }

bool DecodeBase94Word(uint16_t& value, std::string_view text) { return Decode(value, text, 3); }
bool DecodeBase94Dword(uint32_t& value, std::string_view text) { return Decode(value, text, 5); }
bool DecodeBase94Qword(uint64_t& value, std::string_view text) { return Decode(value, text, 10); }

}  // namespace taruvo
