/*
 * Pins the two UTF-16 filters that hand on whole two-byte units, one as they are and one with the
 * bytes swapped. An odd last byte is carried to the next Convert call, and Reset drops it.
 */
#include "codec/filter/CUnicodeFilter.h"

#include <gtest/gtest.h>

#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

TEST(CUnicodeFilter, PassesWholeUnitsHoweverTheInputIsCut) {
  const std::string_view in("A\0\xe5\x65\n\0", 6);
  test::ExpectFilterOutput(test::Maker<CUnicodeFilter>(), in, in);
}

TEST(CUnicodeFilter, ReturnsTheInputItselfWhenNothingIsCarried) {
  CUnicodeFilter filter;
  const std::string_view in("A\0B", 3);
  const std::string_view out = filter.Convert(in);
  // The same data pointer shows that the view points into the input, with no copy made. The odd
  // "B" is left out and heads the next result.
  EXPECT_EQ(out.data(), in.data());
  EXPECT_EQ(out.size(), 2u);
  const std::string_view rest = filter.Convert(std::string_view("\0C\0", 3));
  EXPECT_EQ(rest, std::string_view("B\0C\0", 4));
  EXPECT_EQ(filter.Convert(""), "");
}

TEST(CUnicodeChangeEndianFilter, SwapsEveryUnitHoweverTheInputIsCut) {
  const std::string_view in("\0A\x65\xe5\0\n\x30\x42", 8);
  const std::string_view out("A\0\xe5\x65\n\0\x42\x30", 8);
  test::ExpectFilterOutput(test::Maker<CUnicodeChangeEndianFilter>(), in, out);
}

TEST(CUnicodeChangeEndianFilter, ResetDropsACarriedByte) {
  CUnicodeChangeEndianFilter filter;
  EXPECT_EQ(filter.Convert("x"), "");
  filter.Reset();
  EXPECT_EQ(filter.Convert(std::string_view("\0A", 2)), std::string_view("A\0", 2));
}

}  // namespace
}  // namespace taruvo
