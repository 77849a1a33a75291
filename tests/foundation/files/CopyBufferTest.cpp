/*
 * Checks copying through a chunk buffer, first between two open files and then between paths. The
 * files are built in a temporary folder, and copies are compared byte for byte with a generated
 * pattern. CopyFile returns false when a file cannot be opened, but throws when writing fails
 * after that.
 */
#include "foundation/files/CopyBuffer.h"

#include <gtest/gtest.h>

#include "platform/files/FileErrors.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The period 251 does not divide the 32768-byte chunk: offset 32768 holds 138, not 0, so a
// repeated or misplaced chunk shows up in the comparison.
std::string Numbered(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

TEST(CopyBuffer, CopyStreamCopiesARangeToTheDestinationPosition) {
  struct Case {
    const char* name;
    uint64_t offset;
    uint64_t count;
    uint64_t expected;
  };
  const Case kCases[] = {
      {"within one chunk", 10, 100, 100},
      {"across chunks", 5, 70000, 70000},
      {"exactly a chunk", 0, 32768, 32768},
      {"source ends first", 99000, 5000, 1000},
      {"offset past the end", 200000, 10, 0},
      {"nothing", 0, 0, 0},
  };
  TempDir dir;
  const std::string source = Numbered(100000);
  WriteFileBytes(dir / "source", source);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CXXFile in(65536);
    CXXFile out(65536);
    ASSERT_TRUE(in.Open(dir / "source", CFileMode::modeRead));
    ASSERT_TRUE(out.Open(dir / "dest", CFileMode::modeCreate | CFileMode::modeReadWrite));
    // Moves the destination to position 5, so the copy has to continue there instead of starting
    // at 0.
    out.WriteString("head:");
    CopyBuffer buffer(32768);
    EXPECT_EQ(buffer.CopyStream(out, in, c.offset, c.count), c.expected);
    out.Close();
    // substr throws when its start lies beyond the end, so offset 200000 is clamped to 100000 and
    // gives an empty tail.
    EXPECT_EQ(ReadFileBytes(dir / "dest"), "head:" + source.substr(std::min<uint64_t>(c.offset, source.size()), c.expected));
  }
}

TEST(CopyBuffer, CopyFileCopiesWholeFiles) {
  TempDir dir;
  CopyBuffer buffer(32768);
  for (size_t length : {size_t{0}, size_t{1}, size_t{32768}, size_t{100001}}) {
    SCOPED_TRACE(length);
    WriteFileBytes(dir / "source", Numbered(length));
    WriteFileBytes(dir / "dest", std::string(200000, 'x'));  // a longer old file is emptied
    EXPECT_TRUE(buffer.CopyFile(dir / "source", dir / "dest"));
    EXPECT_EQ(ReadFileBytes(dir / "dest"), Numbered(length));
  }
}

TEST(CopyBuffer, CopyFileReportsFilesThatCannotBeOpened) {
  TempDir dir;
  CopyBuffer buffer(32768);
  WriteFileBytes(dir / "source", "abc");
  EXPECT_FALSE(buffer.CopyFile(dir / "missing", dir / "dest"));
  EXPECT_FALSE(std::filesystem::exists(dir / "dest")) << "nothing is created for a missing source";
  EXPECT_FALSE(buffer.CopyFile(dir / "source", dir / "no" / "such" / "dest"));
  EXPECT_TRUE(buffer.CopyFile(dir / "source", dir / "new" / "dest")) << "one missing folder level is made";
  // On Linux /dev/full opens normally but fails writes for lack of space, which takes the failure
  // past the open step.
  EXPECT_THROW((void)buffer.CopyFile(dir / "source", "/dev/full"), CFileException);
}

}  // namespace
}  // namespace taruvo
