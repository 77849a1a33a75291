/*
 * Checks the fixed-width base 94 coding of 16, 32 and 64-bit numbers, which take 3, 5 and 10
 * characters. Encoding is compared with known text and with its own decoding, and the decoder is
 * given wrong widths, characters outside the digits and a value too large for its type.
 */
#include "codec/encoding/Base94.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace taruvo {
namespace {

TEST(Base94, WritesFullWidthHighestDigitFirst) {
  char out[10];
  EncodeBase94Dword(out, 0);
  EXPECT_EQ(std::string(out, 5), "!!!!!");
  // The digits run from "!" for 0 to "~" for 93, so 191 = 2 * 94 + 3 ends in "#" and "$".
  EncodeBase94Dword(out, 2 * 94 + 3);
  EXPECT_EQ(std::string(out, 5), "!!!#$");
  EncodeBase94Word(out, 93);
  EXPECT_EQ(std::string(out, 3), "!!~");
  EncodeBase94Qword(out, 94);
  EXPECT_EQ(std::string(out, 10), "!!!!!!!!\"!");
}

TEST(Base94, RoundTripsTheEdgesOfEachWidth) {
  char out[10];
  // 93 is the largest value with one significant digit and 94 the first with two. The maximum
  // needs all three, as 94 * 94 is only 8836.
  for (uint16_t v : {uint16_t{0}, uint16_t{1}, uint16_t{93}, uint16_t{94}, std::numeric_limits<uint16_t>::max()}) {
    EncodeBase94Word(out, v);
    uint16_t back = 0;
    EXPECT_TRUE(DecodeBase94Word(back, std::string_view(out, 3)));
    EXPECT_EQ(back, v);
  }
  for (uint32_t v : {0u, 191u, 123456789u, std::numeric_limits<uint32_t>::max()}) {
    EncodeBase94Dword(out, v);
    uint32_t back = 0;
    EXPECT_TRUE(DecodeBase94Dword(back, std::string_view(out, 5)));
    EXPECT_EQ(back, v);
  }
  for (uint64_t v : {uint64_t{0}, uint64_t{1} << 40, std::numeric_limits<uint64_t>::max()}) {
    EncodeBase94Qword(out, v);
    uint64_t back = 0;
    EXPECT_TRUE(DecodeBase94Qword(back, std::string_view(out, 10)));
    EXPECT_EQ(back, v);
  }
}

TEST(Base94, RejectsWrongWidthAndStrangers) {
  struct Case { const char* name; std::string_view text; };
  // Space and DEL are the direct neighbours of the digit range, and A1 is the digit "!" with its
  // high bit set.
  constexpr Case kCases[] = {
      {"four characters", "!!!!"}, {"six characters", "!!!!!!"}, {"space", "!! !!"},
      {"DEL", "!!!!\x7f"},         {"8-bit", "!!!!\xa1"},         {"empty", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    uint32_t value = 0;
    EXPECT_FALSE(DecodeBase94Dword(value, c.text));
  }
}

TEST(Base94, ValuesBeyondTheRangeWrapAround) {
  uint16_t value = 0;
  // The width and the digits are valid, so the call succeeds and keeps the low 16 bits: 830583 -
  // 12 * 65536 = 44151.
  ASSERT_TRUE(DecodeBase94Word(value, "~~~"));  // 94^3 - 1 = 830583
  EXPECT_EQ(value, static_cast<uint16_t>(830583u));
}

}  // namespace
}  // namespace taruvo
