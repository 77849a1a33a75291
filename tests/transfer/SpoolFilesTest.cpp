// NEW/ numbering and the hand-over by the first byte.
#include "transfer/spool/SpoolFiles.h"

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(SpoolNumbering, StartsAboveEveryTenDigitSpoolName) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    const char* first;
  };
  const Case cases[] = {
      {"empty folder", {}, {}, "0000000001"},
      {"both kinds, any case", {"0000000041.ne$", "0000000007.TT$"}, {}, "0000000042"},
      {"names that do not count",
       {"41.ne$", "00000000041.ne$", "0000000041.ne$.uc$", "0000000041.txt", "000000004x.ne$", "0000000003.tt$"},
       {"0000000050.ne$"},
       "0000000004"},
      {"numbers past 32 bits", {"4294967299.ne$"}, {}, "4294967300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    for (const std::string& name : c.files) test::WriteFileBytes(dir / name, "x");
    for (const std::string& name : c.folders) std::filesystem::create_directory(dir / name);
    SpoolNumbering numbering;
    EXPECT_EQ(numbering.Next(dir.Path()).filename().string(), c.first);
  }
}

TEST(SpoolNumbering, RemovesStaleCachesOfTheNewNumber) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "0000000001.ne$.uc$", "old");
  test::WriteFileBytes(dir / "0000000001.tt$.uc$", "old");
  test::WriteFileBytes(dir / "0000000002.ne$.uc$", "keep");
  SpoolNumbering numbering;
  EXPECT_EQ(numbering.Next(dir.Path()), dir / "0000000001");
  EXPECT_FALSE(std::filesystem::exists(dir / "0000000001.ne$.uc$"));
  EXPECT_FALSE(std::filesystem::exists(dir / "0000000001.tt$.uc$"));
  EXPECT_TRUE(std::filesystem::exists(dir / "0000000002.ne$.uc$"));
}

TEST(SpoolFile, CreatesExclusivelyAndTurnsDollarIntoTOnlyAtTheEnd) {
  test::TempDir dir;
  SpoolNumbering numbering;
  std::filesystem::path path;
  auto first = SpoolFile::Create(numbering, dir.Path(), ".ne$", true, "$ype: Received-Mail\r\n\r\n", path);
  ASSERT_TRUE(first);
  EXPECT_EQ(path, dir / "0000000001.ne$");
  // Someone else took the next numbers meanwhile: creation steps on past them.
  test::WriteFileBytes(dir / "0000000002.ne$", "theirs");
  test::WriteFileBytes(dir / "0000000003.tt$", "theirs");
  auto second = SpoolFile::Create(numbering, dir.Path(), ".ne$", true, "$ype: Received-Mail\r\n\r\n", path);
  ASSERT_TRUE(second);
  EXPECT_EQ(path, dir / "0000000004.ne$");
  EXPECT_EQ(test::ReadFileBytes(dir / "0000000002.ne$"), "theirs");

  ASSERT_TRUE(first->AppendLine("line"));
  const std::string big(100000, 'b');
  ASSERT_TRUE(first->AppendLine(big));
  first.reset();  // unfinished
  EXPECT_EQ(test::ReadFileBytes(dir / "0000000001.ne$"), "$ype: Received-Mail\r\n\r\nline\r\n" + big + "\r\n");

  ASSERT_TRUE(second->AppendLine(""));
  ASSERT_TRUE(second->Complete());
  EXPECT_EQ(test::ReadFileBytes(dir / "0000000004.ne$"), "Type: Received-Mail\r\n\r\n\r\n");
  EXPECT_EQ(second->BasePath(), dir / "0000000004");
}

TEST(SpoolFile, LeadingLines) {
  EXPECT_EQ(SpoolLeadingLines("Mail", true, "a@b", "U1", 1700000000),
            "$ype: Received-Mail;New\r\nMy-Account: a@b\r\nPOP3-UIDL: U1\r\nTaruvo-Time: 1700000000\r\n\r\n");
  EXPECT_EQ(SpoolLeadingLines("Header", false, "a@b", "U1", 5),
            "$ype: Received-Header\r\nMy-Account: a@b\r\nPOP3-UIDL: U1\r\nTaruvo-Time: 5\r\n\r\n");
}

}  // namespace
}  // namespace taruvo
