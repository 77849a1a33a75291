/*
 * Checks all 256 byte values against the number of one bits they start with, so 0xE3 (1110 0011)
 * must give 3.
 */
#include "codec/charset/Utf8Lead.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(Utf8Lead, CountsTheLeadingOneBits) {
  // Runs before the first lookup below.
  InitUtf8LeadTable();
  struct Range { int first, last, length; };
  constexpr Range kRanges[] = {
      {0x00, 0x7F, 0}, {0x80, 0xBF, 1}, {0xC0, 0xDF, 2}, {0xE0, 0xEF, 3},
      {0xF0, 0xF7, 4}, {0xF8, 0xFB, 5}, {0xFC, 0xFD, 6}, {0xFE, 0xFE, 7}, {0xFF, 0xFF, 8},
  };
  for (const Range& r : kRanges) {
    for (int b = r.first; b <= r.last; ++b) {
      SCOPED_TRACE(b);
      EXPECT_EQ(Utf8LeadLength(static_cast<uint8_t>(b)), r.length);
    }
  }
}

}  // namespace
}  // namespace taruvo
