#include "foundation/ByteScramble.h"

#include <gtest/gtest.h>

#include <set>

namespace taruvo {
namespace {

TEST(ByteScramble, FixedValues) {
  // Worked out by hand: XOR 0xA5, then rotate left by 3 bits. Stored files
  // depend on these; they must never change.
  struct Case {
    uint8_t plain;
    uint8_t stored;
  };
  constexpr Case kCases[] = {{0x00, 0x2D}, {0x41, 0x27}, {0xFF, 0xD2}, {0xA5, 0x00}, {0x0A, 0x7D}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.plain));
    EXPECT_EQ(ScrambleByte(c.plain), c.stored);
    EXPECT_EQ(UnscrambleByte(c.stored), c.plain);
  }
}

TEST(ByteScramble, IsABijection) {
  std::set<uint8_t> seen;
  uint8_t in[256];
  uint8_t out[256];
  for (int i = 0; i < 256; ++i) in[i] = static_cast<uint8_t>(i);
  ScrambleBytes(in, out, 256);
  for (int i = 0; i < 256; ++i) seen.insert(out[i]);
  EXPECT_EQ(seen.size(), 256u);
  UnscrambleBytes(out, 256);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(out[i], i);
}

}  // namespace
}  // namespace taruvo
