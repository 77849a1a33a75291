/*
 * Checks reading a byte range of a file line by line and in pieces. FileRegionLines gives a line
 * without its line end, and HadLineEnd, LineStart and Position describe the line last returned.
 * FileRegionReader hands out raw pieces until an empty one ends the loop. The last test runs both
 * readers over the same bytes on disk and in memory and compares the results.
 */
#include "codec/region/FileRegion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/CXXMemFile.h"
#include "tests/codec/FileOfBytesFixture.h"

namespace taruvo {
namespace {

class FileRegionTest : public test::FileOfBytesTest {};

TEST_F(FileRegionTest, LinesKeepTheirPositions) {
  CXXFile& file = Open("skip\r\nfirst\r\nsecond\nthird-no-end");
  // "skip" and its CR LF fill bytes 0 to 5, so the range starts at 6, and its 26 bytes reach the
  // end of the file. After "first" the position is 6 + 5 + 2 = 13, past the CR LF.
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
  EXPECT_FALSE(lines.HadLineEnd());
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line, std::string(10, 'a'));
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line, "b");
}

// A memory file is read in place; its lines and pieces must be those read
// from disk, overlong lines, a missing last line end and a range that runs
// past the end of the bytes included.
TEST_F(FileRegionTest, MemoryAndDiskReadTheSameLinesAndPieces) {
  const std::string text = "head\r\n\r\n" + std::string(FileRegionLines::kMaxLine * 2 + 5, 'z') + "\nshort\r\n" +
                           std::string(70000, 'q') + "\r\nlast";
  CXXFile& disk = Open(text);
  CXXMemFile memory;
  memory.OpenView(text);
  struct Read {
    std::vector<std::string> lines;
    std::vector<uint64_t> starts;
    std::vector<size_t> pieces;
    bool operator==(const Read&) const = default;
  };
  const auto read = [](CXXFile& file, uint64_t start, uint64_t end) {
    Read out;
    FileRegionLines lines(file, start, end);
    std::string line;
    while (lines.Next(line)) {
      // The "|" makes a line cut by the range or the length limit differ from the same text with a
      // line end.
      out.lines.push_back(line + (lines.HadLineEnd() ? "|" : ""));
      out.starts.push_back(lines.LineStart());
    }
    FileRegionReader reader(file, start, end, 30000);
    for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next()) out.pieces.push_back(piece.size());
    return out;
  };
  // The second range starts at the "d" of "head" and loses the "st" of "last"; the third starts on
  // the empty line.
  for (const auto& [start, end] : {std::pair<uint64_t, uint64_t>{0, text.size()}, {3, text.size() - 2},
                                   {6, text.size() + 100}}) {
    SCOPED_TRACE(start);
    EXPECT_EQ(read(memory, start, end), read(disk, start, end));
  }
}

}  // namespace
}  // namespace taruvo
