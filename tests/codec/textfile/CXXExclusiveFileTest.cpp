#include "codec/textfile/CXXExclusiveFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(CXXExclusiveFileTest, CreatesOnlyNewPrivateFiles) {
  test::TempDir temp;
  CXXExclusiveFile file;
  ASSERT_TRUE(file.Open(temp / "new"));
  file.Write("abc", 3);
  file.Close();
  EXPECT_EQ(test::ReadFileBytes(temp / "new"), "abc");
  struct stat info {};
  ASSERT_EQ(::stat((temp / "new").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  CXXExclusiveFile again;
  EXPECT_FALSE(again.Open(temp / "new"));
  EXPECT_EQ(again.LastError(), EEXIST);
  EXPECT_EQ(test::ReadFileBytes(temp / "new"), "abc");
}

TEST(CXXExclusiveFileTest, NeverWritesThroughALink) {
  test::TempDir temp;
  test::WriteFileBytes(temp / "victim", "keep");
  std::filesystem::create_symlink(temp / "victim", temp / "link");
  std::filesystem::create_symlink(temp / "missing", temp / "dangling");
  CXXExclusiveFile file;
  EXPECT_FALSE(file.Open(temp / "link"));
  EXPECT_FALSE(file.Open(temp / "dangling"));
  EXPECT_FALSE(std::filesystem::exists(temp / "missing"));
  EXPECT_EQ(test::ReadFileBytes(temp / "victim"), "keep");
}

}  // namespace
}  // namespace taruvo
