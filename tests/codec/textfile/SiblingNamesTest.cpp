/*
 * Checks how MakeSiblingName picks a free name in the file's own folder. A short extension gives
 * way to the marker and "AK", and once that name is taken, to the marker and two digits. The tests
 * create real files in temporary folders, because the answer depends on what is already there.
 */
#include "codec/textfile/SiblingNames.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(SiblingNames, FirstFreeNameBesideTheFile) {
  struct Case { const char* name; const char* file; char marker; const char* expected; };
  constexpr Case kCases[] = {
      {"work file", "x.txt", '$', "x.$AK"},
      {"backup", "x.txt", 'B', "x.BAK"},
      {"four-letter extension is kept", "x.text", 'B', "x.text.BAK"},
      {"no extension", "readme", 'B', "readme.BAK"},
      {"empty extension", "x.", 'B', "x.BAK"},
      {"leading dot only", ".profile", 'B', ".profile.BAK"},
      {"two dots", "a.tar.gz", 'B', "a.tar.BAK"},
  };
  test::TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeSiblingName(dir / c.file, c.marker), dir / c.expected);
  }
}

TEST(SiblingNames, DotInAFolderNameIsNoExtension) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "a.b");
  EXPECT_EQ(MakeSiblingName(dir / "a.b" / "c", 'B'), dir / "a.b" / "c.BAK");
}

TEST(SiblingNames, TakenNamesAreSkippedUntilAllAreTaken) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "x.BAK", "b");
  EXPECT_EQ(MakeSiblingName(dir / "x.txt", 'B'), dir / "x.B00");
  // This takes x.B00 to x.B98 and leaves x.B99 as the last free name; with that gone too, the
  // result is an empty path.
  for (int n = 0; n < 99; ++n) {
    const std::string digits = std::string(n < 10 ? "0" : "") + std::to_string(n);
    test::WriteFileBytes(dir / ("x.B" + digits), "b");
  }
  EXPECT_EQ(MakeSiblingName(dir / "x.txt", 'B'), dir / "x.B99");
  test::WriteFileBytes(dir / "x.B99", "b");
  EXPECT_TRUE(MakeSiblingName(dir / "x.txt", 'B').empty());
  // Another marker has names of its own.
  EXPECT_EQ(MakeSiblingName(dir / "x.txt", '$'), dir / "x.$AK");
}

}  // namespace
}  // namespace taruvo
