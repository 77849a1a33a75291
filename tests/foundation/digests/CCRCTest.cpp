/*
 * Checks the 16-bit CRC against known results and, on random buffers, against a slow bitwise
 * reference. The free function and the CCRC object are held to the same value, stored high byte
 * first.
 */
#include "foundation/digests/CCRC.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace taruvo {
namespace {

// Bit by bit, straight from the definition, as an independent reference.
uint16_t BitwiseCrc16(const std::vector<uint8_t>& data) {
  uint16_t reg = 0xFFFF;
  for (uint8_t byte : data) {
    // The byte enters at the top because the register shifts left: bit 15 decides whether the
    // polynomial is applied.
    reg ^= static_cast<uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      reg = (reg & 0x8000) ? static_cast<uint16_t>((reg << 1) ^ 0x1021) : static_cast<uint16_t>(reg << 1);
    }
  }
  return reg;
}

TEST(CCRC, PublishedCheckValues) {
  EXPECT_EQ(Crc16OfBuffer("123456789", 9), 0x29B1);
  EXPECT_EQ(Crc16OfBuffer("", 0), 0xFFFF);
  CCRC crc;
  EXPECT_EQ(crc.GetSize(), 2);
  crc.Calculate("123456789", 9);
  const uint8_t stored[] = {0x29, 0xB1};
  EXPECT_TRUE(crc.CompareBytes(stored));
}

TEST(CCRC, AgreesWithTheBitwiseDefinitionOnRandomData) {
  // The fixed seed repeats the same buffers on each run; lengths go from 0 to 299.
  std::mt19937 random(16);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> data(random() % 300);
    for (uint8_t& b : data) {
      b = static_cast<uint8_t>(random());
    }
    ASSERT_EQ(Crc16OfBuffer(data.data(), data.size()), BitwiseCrc16(data)) << "round " << round;
  }
}

}  // namespace
}  // namespace taruvo
