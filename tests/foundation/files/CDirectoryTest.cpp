/*
 * Lists a prepared folder through CDirectory with different patterns and checks names, order and
 * open state. The pattern is the last part of the path given to the constructor; FindFirst starts
 * the search and FindNext continues it until one returns false. A search that has run out, or
 * found nothing, is no longer open.
 */
#include "foundation/files/CDirectory.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/text/WideText.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Walks the search to its end. The callers rely on that, since they check IsOpen afterwards.
std::vector<std::u16string> ListAll(CDirectory& directory) {
  std::vector<std::u16string> names;
  std::u16string name;
  for (bool found = directory.FindFirst(name); found; found = directory.FindNext(name)) {
    names.push_back(name);
  }
  return names;
}

class CDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names mix upper and lower case and one is Japanese, so matching and sorting can be told
    // apart.
    for (const char* name : {"L0000001.IDX", "l0000002.idx", "L0000001.DAT", "SETTING.DAT", "受信箱.TXT"}) {
      test::WriteFileBytes(m_dir / name, "x");
    }
    // A folder with a file-like name: patterns match folders as well as files.
    std::filesystem::create_directory(m_dir / "LOG.IDX");
  }

  test::TempDir m_dir;
};

TEST_F(CDirectoryTest, ListsMatchesInNameOrderWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    std::vector<std::u16string> names;
  };
  // Matching ignores case but sorting does not: capitals come before small letters, so
  // l0000002.idx follows SETTING.DAT. Each question mark takes one character, so L and seven of
  // them fit L0000001 but not LOG.
  const Case kCases[] = {
      {"*.idx", {u"L0000001.IDX", u"LOG.IDX", u"l0000002.idx"}},
      {"L???????.IDX", {u"L0000001.IDX", u"l0000002.idx"}},
      {"setting.dat", {u"SETTING.DAT"}},
      {"受信*", {u"受信箱.TXT"}},
      {"*", {u"L0000001.DAT", u"L0000001.IDX", u"LOG.IDX", u"SETTING.DAT", u"l0000002.idx", u"受信箱.TXT"}},
      {"*.none", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pattern);
    CDirectory directory(m_dir / c.pattern);
    EXPECT_EQ(ListAll(directory), c.names);
    EXPECT_FALSE(directory.IsOpen());
  }
}

TEST_F(CDirectoryTest, NothingMatchingLeavesNothingOpen) {
  // Nothing fits, the folder is absent, or a file stands where a folder should be. All three end
  // as an ordinary empty search and leave the caller's name alone.
  for (const std::filesystem::path& pattern :
       {m_dir / "*.none", m_dir / "missing" / "*", m_dir / "SETTING.DAT" / "*"}) {
    SCOPED_TRACE(pattern.string());
    CDirectory directory(pattern);
    std::u16string name = u"unchanged";
    EXPECT_FALSE(directory.FindFirst(name));
    EXPECT_FALSE(directory.IsOpen());
    EXPECT_EQ(name, u"unchanged");
  }
}

TEST_F(CDirectoryTest, FindDataTellsFoldersFromFiles) {
  CDirectory directory(m_dir / "LOG.*");
  std::u16string name;
  ASSERT_TRUE(directory.FindFirst(name));
  EXPECT_EQ(name, u"LOG.IDX");
  EXPECT_TRUE(directory.IsOpen());
  EXPECT_TRUE(directory.GetFindData().is_directory());
  EXPECT_FALSE(directory.FindNext(name));
}

TEST_F(CDirectoryTest, FindFirstStartsAgain) {
  CDirectory directory(m_dir / "*.IDX");
  std::u16string name;
  ASSERT_TRUE(directory.FindFirst(name));
  ASSERT_TRUE(directory.FindNext(name));
  // Two names have been handed out by now. Starting again must return the first one, not LOG.IDX
  // or the third match.
  ASSERT_TRUE(directory.FindFirst(name));
  EXPECT_EQ(name, u"L0000001.IDX");
}

}  // namespace
}  // namespace taruvo
