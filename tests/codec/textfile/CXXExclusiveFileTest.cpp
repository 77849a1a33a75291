#include "codec/textfile/CXXExclusiveFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/files/UnnamedFiles.h"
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

// An unnamed file shows in its folder only once linked, with the permission
// bits it was made with (the umask narrows none of them), and never over a
// name that is taken. Where it cannot be named, the link says so in an
// errno its caller takes as "write a named file instead".
TEST(CXXExclusiveFileTest, AnUnnamedFileTakesItsNameOnlyWhenLinked) {
  struct Case {
    const char* name;
    UnnamedLinkForm form;
    int linked;  // LinkTo's answer for a free name
  };
  const Case cases[] = {
      {"learnt", UnnamedLinkForm::Learn, 0},
      {"through /proc", UnnamedLinkForm::ThroughProc, 0},
      {"no form can name it", UnnamedLinkForm::Neither, ENOENT},
  };
  const mode_t umask = ::umask(077);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUnnamedLinkForm(c.form);
    test::TempDir temp;
    test::WriteFileBytes(temp / "taken", "kept");
    CXXExclusiveFile file;
    ASSERT_TRUE(file.OpenUnnamedIn(temp.Path(), 0640));
    file.Write("abc", 3);
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1) << "named before its link";
    const int taken = file.LinkTo(temp / "taken");
    EXPECT_EQ(taken, c.linked == 0 ? EEXIST : c.linked);
    EXPECT_EQ(test::ReadFileBytes(temp / "taken"), "kept");
    const int linked = file.LinkTo(temp / "new");
    file.Close();
    EXPECT_EQ(linked, c.linked);
    if (linked == 0) {
      EXPECT_EQ(test::ReadFileBytes(temp / "new"), "abc");
      struct stat info {};
      ASSERT_EQ(::stat((temp / "new").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0640u);
    } else {
      EXPECT_TRUE(UnnamedLinkUnsupported(linked));
      EXPECT_FALSE(std::filesystem::exists(temp / "new"));
    }
  }
  SetUnnamedLinkForm(UnnamedLinkForm::Learn);
  ::umask(umask);
}

// A file system without unnamed files refuses the open in an errno its
// caller takes as "write a named file instead", and nothing is made.
TEST(CXXExclusiveFileTest, AFileSystemWithoutUnnamedFilesRefusesTheOpen) {
  test::TempDir temp;
  SetUnnamedFilesRefused(true);
  CXXExclusiveFile file;
  const bool opened = file.OpenUnnamedIn(temp.Path(), 0600);
  SetUnnamedFilesRefused(false);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(UnnamedOpenUnsupported(file.LastError()));
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
  // The same file opens once the file system allows it.
  ASSERT_TRUE(file.OpenUnnamedIn(temp.Path(), 0600));
  file.Close();
}

}  // namespace
}  // namespace taruvo
