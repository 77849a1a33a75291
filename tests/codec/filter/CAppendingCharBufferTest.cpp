/*
 * Fills a buffer with a step of 4096 to the brim and then adds one byte: capacity stays at 4096
 * for 4096 bytes and becomes 8192 for the next, even though that byte is a NUL.
 */
#include "codec/filter/CAppendingCharBuffer.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(CAppendingCharBuffer, GrowsInWholeStepsAndKeepsItsBytes) {
  CAppendingCharBuffer buffer(4096);
  EXPECT_EQ(buffer.GetString(), "");
  EXPECT_EQ(buffer.Capacity(), 4096u);
  std::string expected;
  for (int i = 0; i < 4096; ++i) {
    const char c = static_cast<char>(i * 7);
    buffer.Append(c);
    expected.push_back(c);
  }
  EXPECT_EQ(buffer.Capacity(), 4096u);
  buffer.Append('\0');
  expected.push_back('\0');
  EXPECT_EQ(buffer.Capacity(), 8192u);
  EXPECT_EQ(buffer.GetString(), expected);
}

}  // namespace
}  // namespace taruvo
