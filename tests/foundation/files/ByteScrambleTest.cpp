#include "foundation/files/ByteScramble.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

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

TEST(ByteScramble, BulkTransformsEqualTheByteTransformsAtAnyLengthAndOffset) {
  // The bulk loops run as vector code with a scalar tail: every length
  // around the vector widths, from an odd start, must give byte for byte
  // what the single-byte transforms give, and leave the bytes around alone.
  std::vector<uint8_t> plain(4200);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 131 + 7);
  for (const size_t offset : {0u, 1u, 3u}) {
    for (size_t count = 0; count <= 4100; count += count < 130 ? 1 : 997) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << ", count " << count);
      std::vector<uint8_t> stored(plain.size(), 0xEE);
      ScrambleBytes(plain.data() + offset, stored.data() + offset, count);
      for (size_t i = 0; i < stored.size(); ++i) {
        const bool inside = i >= offset && i < offset + count;
        ASSERT_EQ(stored[i], inside ? ScrambleByte(plain[i]) : 0xEE) << i;
      }
      UnscrambleBytes(stored.data() + offset, count);
      for (size_t i = offset; i < offset + count; ++i) ASSERT_EQ(stored[i], plain[i]) << i;
      ASSERT_EQ(stored[offset + count], 0xEE);
    }
  }
}

}  // namespace
}  // namespace taruvo
