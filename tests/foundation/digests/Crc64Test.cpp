/*
 * Checks the 64-bit CRC, which is fed piece by piece through a state the caller owns: initialise,
 * add bytes, read the register. The results are compared with fixed values and a bitwise
 * reference.
 */
#include "foundation/digests/Crc64.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace taruvo {
namespace {

uint64_t BitwiseCrc64(uint64_t reg, const std::vector<uint8_t>& data) {
  for (uint8_t byte : data) {
    reg ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      reg = (reg & 1) ? (reg >> 1) ^ 0x95AC9329AC4BC9B5 : reg >> 1;
    }
  }
  // The register is returned as it is, without the final inversion BitwiseCrc32 makes, and the
  // start value comes from the caller.
  return reg;
}

uint64_t Get(const Crc64State& state) {
  uint64_t out = 0;
  Crc64Get(state, out);
  return out;
}

TEST(Crc64, RegisterAfterTheCheckStringHasNoFinalInversion) {
  InitCrc64Table();
  Crc64State state = 0;
  Crc64Init(state);
  EXPECT_EQ(Get(state), 0xFFFFFFFFFFFFFFFFu);
  Crc64(state, "123456789", 9);
  EXPECT_EQ(Get(state), 0xCAA717168609F281u);
  Crc64Reset(state);
  EXPECT_EQ(Get(state), 0xFFFFFFFFFFFFFFFFu);
}

TEST(Crc64, ZeroOrNegativeCountsAddNothing) {
  Crc64State state = 0;
  Crc64Init(state);
  Crc64(state, "12345", 5);
  const uint64_t before = Get(state);
  Crc64(state, "6789", 0);
  Crc64(state, "6789", -4);
  EXPECT_EQ(Get(state), before);
  // The run continues after the reads and the two empty calls: "12345" plus "6789" must equal the
  // nine-byte check string in one go.
  Crc64(state, "6789", 4);
  EXPECT_EQ(Get(state), 0xCAA717168609F281u);
}

TEST(Crc64, AgreesWithTheBitwiseDefinitionOnRandomData) {
  std::mt19937 random(64);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> data(random() % 300);
    for (uint8_t& b : data) {
      b = static_cast<uint8_t>(random());
    }
    Crc64State state = 0;
    Crc64Init(state);
    Crc64(state, data.data(), static_cast<int64_t>(data.size()));
    ASSERT_EQ(Get(state), BitwiseCrc64(~uint64_t{0}, data)) << "round " << round;
  }
}

}  // namespace
}  // namespace taruvo
