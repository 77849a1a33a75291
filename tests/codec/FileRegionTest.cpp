/*
 * Checks that FileRegionLines reads lines only within its byte range, reports file positions
 * rather than positions in the range, and hands out an overlong line in pieces.
 */
#include "codec/FileRegion.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/codec/FileOfBytesFixture.h"

namespace taruvo {
namespace {

class FileRegionTest : public test::FileOfBytesTest {};

TEST_F(FileRegionTest, LinesKeepTheirPositions) {
  CXXFile& file = Open("skip\r\nfirst\r\nsecond\nthird-no-end");
  // The range starts behind "skip" and its line end, 6 bytes, and covers 7 + 7 + 12 = 26 bytes to
  // the end of the file.
  FileRegionLines lines(file, 6, 6 + 26);
  std::string line;
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line, "first");
  EXPECT_EQ(lines.LineStart(), 6u);
  EXPECT_EQ(lines.Position(), 13u);
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line, "third-no-end");
  EXPECT_FALSE(lines.HadLineEnd());
  EXPECT_FALSE(lines.Next(line));
}

TEST_F(FileRegionTest, OverlongLinesComeInPieces) {
  const std::string text = std::string(FileRegionLines::kMaxLine + 10, 'a') + "\r\nb\r\n";
  CXXFile& file = Open(text);
  FileRegionLines lines(file, 0, text.size());
  std::string line;
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line.size(), FileRegionLines::kMaxLine);
  // No line end is how a caller tells a cut piece from a finished line.
  EXPECT_FALSE(lines.HadLineEnd());
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line, std::string(10, 'a'));
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line, "b");
}

}  // namespace
}  // namespace taruvo
