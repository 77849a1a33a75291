// Message-IDs that share one CRC-32 key, for collision-storm tests and the
// threading benchmark. CRC-32 is affine over GF(2) for a fixed length, so
// four free bytes in the middle of an id can be solved for any key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/digests/Crc32.h"

namespace taruvo::test {

// prefix + four bytes + suffix whose CRC-32 is target, or nothing when the
// solved bytes are not all usable inside an id (no control
// character, blank, bracket, parenthesis, quote or backslash) (try another prefix).
inline std::optional<std::string> ForgeCrc32(const std::string& prefix, const std::string& suffix, uint32_t target) {
  const auto with = [&](uint32_t x) {
    std::string s = prefix;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((x >> (8 * i)) & 0xFF));
    s += suffix;
    return s;
  };
  const auto crcOf = [&](uint32_t x) {
    const std::string s = with(x);
    return Crc32(s.data(), s.size());
  };
  const uint32_t base = crcOf(0);
  uint32_t basis[32] = {};
  uint32_t tags[32] = {};
  for (int i = 0; i < 32; ++i) {
    uint32_t v = crcOf(1u << i) ^ base;
    uint32_t tag = 1u << i;
    for (int b = 31; b >= 0 && v != 0; --b) {
      if (((v >> b) & 1) == 0) continue;
      if (basis[b] == 0) {
        basis[b] = v;
        tags[b] = tag;
        break;
      }
      v ^= basis[b];
      tag ^= tags[b];
    }
  }
  uint32_t rest = target ^ base;
  uint32_t x = 0;
  for (int b = 31; b >= 0; --b) {
    if (((rest >> b) & 1) == 0) continue;
    if (basis[b] == 0) return std::nullopt;
    rest ^= basis[b];
    x ^= tags[b];
  }
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>((x >> (8 * i)) & 0xFF);
    if (c < 0x21 || c == 0x7F || c == '<' || c == '>' || c == '(' || c == ')' || c == '"' || c == '\\') {
      return std::nullopt;
    }
  }
  return with(x);
}

// The n-th of a series of distinct ids in angle brackets with the given key.
inline std::string CollidingId(uint32_t key, uint32_t n) {
  for (uint32_t attempt = 0;; ++attempt) {
    const std::string prefix = "<storm." + std::to_string(n) + "." + std::to_string(attempt) + ".";
    if (auto id = ForgeCrc32(prefix, "@example.com>", key)) return *id;
  }
}

}  // namespace taruvo::test
