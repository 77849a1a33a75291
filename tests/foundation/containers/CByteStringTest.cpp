/*
 * Checks that a byte string with an explicit length keeps an embedded NUL, and that Mid from the
 * end onwards is empty.
 */
#include "foundation/containers/CByteString.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(CByteString, KeepsNulBytesAndShowsThemAsSpaces) {
  const CByteString bytes("A\0B", 3);
  EXPECT_EQ(bytes.GetLength(), 3u);
  EXPECT_EQ(bytes.ToAnsiString(), "A B");
  EXPECT_TRUE(bytes.Mid(3).IsEmpty());
  EXPECT_TRUE(bytes.Mid(10).IsEmpty());
  EXPECT_EQ(bytes.Mid(1).View(), std::string_view("\0B", 2));
}

}  // namespace
}  // namespace taruvo
