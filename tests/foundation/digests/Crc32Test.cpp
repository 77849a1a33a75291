/*
 * Checks the 32-bit CRC against known results and a bitwise reference, first on random buffers and
 * then over a grid of start offsets and lengths. It also pins that results do not depend on
 * calling InitCrc32Table.
 */
#include "foundation/digests/Crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace taruvo {
namespace {

uint32_t BitwiseCrc32(const std::vector<uint8_t>& data) {
  uint32_t reg = 0xFFFFFFFF;
  for (uint8_t byte : data) {
    reg ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      // Bits are taken lowest first, so the register shifts right and bit 0 decides whether the
      // polynomial is applied.
      reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320 : reg >> 1;
    }
  }
  return ~reg;
}

TEST(Crc32, PublishedCheckValues) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
  EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
}

TEST(Crc32, NeedsNoInitialisationAndInitIsHarmless) {
  const uint32_t before = Crc32("123456789", 9);
  InitCrc32Table();
  InitCrc32Table();
  EXPECT_EQ(Crc32("123456789", 9), before);
}

TEST(Crc32, AgreesWithTheBitwiseDefinitionOnRandomData) {
  std::mt19937 random(32);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> data(1 + random() % 300);
    for (uint8_t& b : data) {
      b = static_cast<uint8_t>(random());
    }
    ASSERT_EQ(Crc32(data.data(), data.size()), BitwiseCrc32(data)) << "round " << round;
  }
}

TEST(Crc32, AgreesWithTheBitwiseDefinitionAtEveryShortLengthAndAlignment) {
  std::mt19937 random(8);
  std::vector<uint8_t> buffer(200);
  for (uint8_t& b : buffer) b = static_cast<uint8_t>(random());
  // Eight start offsets with lengths 0 to 130 would expose an implementation that reads several
  // bytes at a time and mishandles the head or tail. At most 7 + 130 = 137 of the 200 bytes are
  // read.
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t length = 0; length <= 130; ++length) {
      const std::vector<uint8_t> data(buffer.begin() + static_cast<ptrdiff_t>(offset),
                                      buffer.begin() + static_cast<ptrdiff_t>(offset + length));
      ASSERT_EQ(Crc32(buffer.data() + offset, length), length == 0 ? 0u : BitwiseCrc32(data))
          << "offset " << offset << " length " << length;
    }
  }
}

}  // namespace
}  // namespace taruvo
