// The exit clean-up of UPLOAD/: exactly the listed entries go, and no
// symbolic link leads it out of the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "compose/todo/CToDoList.h"
#include "compose/upload/UploadSweep.h"
#include "tests/support/ComposeTestEnvironment.h"

namespace taruvo {
namespace {

TEST(UploadSweepTest, OnlyWhatNoReservationUsesGoes) {
  for (const bool deleteDrafts : {false, true}) {
    SCOPED_TRACE(deleteDrafts);
    test::ComposeTestEnvironment env;
    const std::filesystem::path up = env.Upload();
    CToDoList list;
    auto item = std::make_unique<CSendMailToDoItem>();
    item->SetFile(u"25030709050000.STX");
    list.AddItem(std::move(item));
    auto other = std::make_unique<CSendMailToDoItem>();
    other->SetFile(u"25030709050009.STX");
    other->Cmd = 123;  // not a send item: refers to nothing
    list.AddItem(std::move(other));
    for (const char* name : {"25030709050000.STX", "25030709050000.ST$", "25030709050000.CC$", "25030709050000.SN$",
                             "25030709050000.LG$", "25030709050001.STX", "25030709050001.st$", "25030709050001.cc$$",
                             "25030709050009.STX", "notes.txt", "25030709050002.CC$"}) {
      test::WriteFileBytes(up / name, "x");
    }
    ::chmod((up / "25030709050001.st$").c_str(), 0400);
    std::filesystem::create_directory(up / "25030709050000");
    std::filesystem::create_directory(up / "25030709050003");
    test::WriteFileBytes(up / "25030709050003" / "1$.eml", "x");
    test::WriteFileBytes(up / "25030709050003" / "1_.dat", "x");
    // Links out of the folder, named as what the sweep deletes.
    test::TempDir outside;
    test::WriteFileBytes(outside / "precious.txt", "keep");
    std::filesystem::create_directory(outside / "folder");
    test::WriteFileBytes(outside / "folder" / "inner.txt", "keep");
    std::filesystem::create_symlink(outside / "precious.txt", up / "25030709050004.SN$");
    std::filesystem::create_symlink(outside / "folder", up / "25030709050005");
    std::filesystem::create_symlink(outside / "precious.txt", up / "25030709050006.STX");

    SweepUploadFolder(list, deleteDrafts);
    auto exists = [&](const char* name) { return std::filesystem::symlink_status(up / name).type() != std::filesystem::file_type::not_found; };
    EXPECT_TRUE(exists("25030709050000.STX"));
    EXPECT_TRUE(exists("25030709050000.ST$"));
    EXPECT_TRUE(exists("25030709050000.CC$"));
    EXPECT_TRUE(exists("25030709050000"));
    EXPECT_FALSE(exists("25030709050000.SN$"));
    EXPECT_FALSE(exists("25030709050000.LG$"));
    EXPECT_EQ(exists("25030709050001.STX"), !deleteDrafts);
    EXPECT_EQ(exists("25030709050009.STX"), !deleteDrafts);
    EXPECT_EQ(exists("25030709050006.STX"), !deleteDrafts);
    EXPECT_FALSE(exists("25030709050001.st$"));
    EXPECT_FALSE(exists("25030709050001.cc$$"));
    EXPECT_FALSE(exists("25030709050002.CC$"));
    EXPECT_FALSE(exists("25030709050003"));
    EXPECT_TRUE(exists("notes.txt"));
    EXPECT_FALSE(exists("25030709050004.SN$"));
    // The link to a folder is no forward folder: it stays, and so does
    // everything it points at.
    EXPECT_TRUE(exists("25030709050005"));
    EXPECT_EQ(test::ReadFileBytes(outside / "precious.txt"), "keep");
    EXPECT_EQ(test::ReadFileBytes(outside / "folder" / "inner.txt"), "keep");
  }
}

TEST(UploadSweepTest, AnUploadFolderThatIsALinkIsNotSwept) {
  test::ComposeTestEnvironment env;
  test::TempDir outside;
  test::WriteFileBytes(outside / "x.SN$", "keep");
  std::filesystem::remove(env.Upload());
  std::filesystem::create_symlink(outside.Path(), env.Upload());
  CToDoList list;
  SweepUploadFolder(list, true);
  EXPECT_TRUE(std::filesystem::exists(outside / "x.SN$"));
}

}  // namespace
}  // namespace taruvo
