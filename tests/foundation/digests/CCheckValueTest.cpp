/*
 * Checks what the base class CCheckValue does with a finished register: writing it out, comparing
 * it with stored bytes and running a calculation over a buffer. The first two use a stub with a
 * fixed register, the last uses CCRC.
 */
#include "foundation/digests/CCheckValue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "foundation/digests/CCRC.h"

namespace taruvo {
namespace {

// A check value whose register is set directly, to pin the byte order.
class FixedValue : public CCheckValue {
 public:
  FixedValue(int32_t size, uint32_t value) : CCheckValue(size) { m_value = value; }
  void Init() override {}
  void Update(uint8_t) override {}
};

TEST(CCheckValue, StoresTheValueBigEndianInItsSize) {
  struct Case {
    const char* name;
    int32_t size;
    uint32_t value;
    std::array<uint8_t, 4> bytes;
  };
  const Case kCases[] = {
      {"two bytes", 2, 0x1234, {0x12, 0x34}},
      {"four bytes", 4, 0xCBF43926, {0xCB, 0xF4, 0x39, 0x26}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const FixedValue check(c.size, c.value);
    std::array<uint8_t, 4> out{};
    ASSERT_EQ(check.GetBytes(out), c.size);
    // Just the leading bytes are compared, since the two-byte case pads its expected array with
    // zeros.
    EXPECT_EQ(std::memcmp(out.data(), c.bytes.data(), static_cast<size_t>(c.size)), 0);
    EXPECT_TRUE(check.CompareBytes(std::span(c.bytes).first(static_cast<size_t>(c.size))));
  }
}

TEST(CCheckValue, CompareBytesRefusesOtherOrShortBytes) {
  const FixedValue check(2, 0x1234);
  const uint8_t swapped[] = {0x34, 0x12};
  const uint8_t shortBytes[] = {0x12};
  EXPECT_FALSE(check.CompareBytes(swapped));
  EXPECT_FALSE(check.CompareBytes(shortBytes));
}

TEST(CCheckValue, GetBytesStoresNothingInATooSmallBuffer) {
  const FixedValue check(4, 0xAABBCCDD);
  std::array<uint8_t, 3> out{};
  EXPECT_EQ(check.GetBytes(out), 0);
  EXPECT_EQ(out, (std::array<uint8_t, 3>{}));
}

TEST(CCheckValue, CalculateStartsAfreshAndStopsAtNulForMinusOne) {
  CCRC crc;
  // This run leaves a used register behind, so the next result is right only if Calculate
  // initialises first.
  crc.Calculate("garbage", 7);
  crc.Calculate("123456789\0tail", -1);
  EXPECT_EQ(crc.GetValue(), 0x29B1u);
  // A count of 14 includes the NUL and "tail", whereas -1 stopped after nine bytes. The -5 below
  // adds no bytes and leaves the start value 0xFFFF.
  crc.Calculate("123456789\0tail", 14);
  EXPECT_EQ(crc.GetValue(), Crc16OfBuffer("123456789\0tail", 14));
  crc.Calculate("abc", -5);
  EXPECT_EQ(crc.GetValue(), 0xFFFFu);
}

}  // namespace
}  // namespace taruvo
