/*
 * Checks copying between files through a fixed-size buffer, both as a range between two open files
 * and as a whole file by path. The range test runs from a table that sets source size, offset and
 * count against the 32768-byte buffer, then compares the returned count and the bytes on disk.
 */
#include "foundation/CopyBuffer.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/CFileMode.h"
#include "foundation/CXXFile.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// 131 is odd, so the bytes take 256 different values before they repeat, and data copied from a
// slightly wrong offset does not match.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return s;
}

TEST(CopyBufferTest, CopyStreamCopiesARangeAndStopsAtTheSourceEnd) {
  struct Case {
    const char* name;
    size_t sourceSize;
    uint64_t offset;
    uint64_t count;
    uint64_t expected;
  };
  const Case kCases[] = {
      {"within one chunk", 1000, 10, 100, 100},
      {"across chunks", 100000, 5, 70000, 70000},
      {"exactly a chunk", 65536, 0, 32768, 32768},
      {"source shorter than the range", 5000, 4000, 3000, 1000},
      {"offset past the end", 100, 200, 10, 0},
      {"nothing asked", 100, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string data = Pattern(c.sourceSize);
    test::WriteFileBytes(dir / "in", data);
    CXXFile in(65536), out(65536);
    ASSERT_TRUE(in.Open(dir / "in", CFileMode::modeRead));
    ASSERT_TRUE(out.Open(dir / "out", CFileMode::modeCreate | CFileMode::modeWrite));
    // Four bytes written first show that the copy continues at the output's current position
    // instead of starting at 0.
    out.Write("head", 4);
    CopyBuffer buffer(32768);
    EXPECT_EQ(buffer.CopyStream(out, in, c.offset, c.count), c.expected);
    out.Close();
    // substr throws when its start lies beyond the string, so offset 200 in 100 bytes must not
    // reach it.
    const std::string expected =
        "head" + (c.expected ? data.substr(static_cast<size_t>(c.offset), static_cast<size_t>(c.expected)) : "");
    EXPECT_EQ(test::ReadFileBytes(dir / "out"), expected);
  }
}

TEST(CopyBufferTest, CopyFileReplacesTheDestination) {
  test::TempDir dir;
  const std::string data = Pattern(80000);
  test::WriteFileBytes(dir / "in", data);
  // The old content is longer than the source, so a destination that was not truncated would keep
  // 120000 bytes of x.
  test::WriteFileBytes(dir / "out", std::string(200000, 'x'));
  CopyBuffer buffer(32768);
  EXPECT_TRUE(buffer.CopyFile(dir / "in", dir / "out"));
  EXPECT_EQ(test::ReadFileBytes(dir / "out"), data);

  test::WriteFileBytes(dir / "empty", "");
  EXPECT_TRUE(buffer.CopyFile(dir / "empty", dir / "out2"));
  EXPECT_EQ(test::ReadFileBytes(dir / "out2"), "");

  // A missing source has to fail before the destination is created.
  EXPECT_FALSE(buffer.CopyFile(dir / "missing", dir / "out3"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out3"));
}

}  // namespace
}  // namespace taruvo
