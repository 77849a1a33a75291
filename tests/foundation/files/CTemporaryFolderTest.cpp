/*
 * Exercises the life of a temporary work folder: its name is chosen by the constructor, the folder
 * appears with Create, and its files go with Empty, Remove or the destructor.
 * SweepTemporaryFolders does the same for work folders left in the data folder that no object
 * stands for. The tests look mostly at what must survive: subfolders, ordinary files, and whatever
 * a symbolic link points to.
 */
#include "foundation/files/CTemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

TEST(CTemporaryFolder, NamesAreReservedBeforeCreationAndFreedAfterwards) {
  test::TempDir data;
  // Held by pointer so that its life can end in the middle of the test.
  auto first = std::make_unique<CTemporaryFolder>(data.Path());
  CTemporaryFolder second(data.Path());
  EXPECT_EQ(first->GetName(), "$$TEMP$$00001");
  // Nothing is on disk yet, so the second object can only know of 00001 through a reservation
  // shared between the objects.
  EXPECT_EQ(second.GetName(), "$$TEMP$$00002");
  EXPECT_EQ(first->GetPath(), data.Path() / "$$TEMP$$00001");
  EXPECT_FALSE(fs::exists(first->GetPath()));
  first.reset();
  CTemporaryFolder third(data.Path());
  // The lowest free number is taken, not the one after the last: 00001 is free again although
  // 00002 is still held.
  EXPECT_EQ(third.GetName(), "$$TEMP$$00001");
}

TEST(CTemporaryFolder, SkipsNamesTakenOnDisk) {
  test::TempDir data;
  test::WriteFileBytes(data / "$$TEMP$$00001", "not a folder");
  // A plain exists() follows links and would call this name free, so the check must look at the
  // link itself.
  fs::create_symlink(data / "nowhere", data / "$$TEMP$$00002");  // a dangling link counts too
  CTemporaryFolder folder(data.Path());
  EXPECT_EQ(folder.GetName(), "$$TEMP$$00003");
}

TEST(CTemporaryFolder, CreatesAPrivateFolderAndRemovesItAtTheEnd) {
  test::TempDir data;
  fs::path path;
  {
    CTemporaryFolder folder(data.Path());
    path = folder.GetPath();
    ASSERT_TRUE(folder.Create());
    // A second call finds the work done and reports success.
    EXPECT_TRUE(folder.Create());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The exact mode is checked: its owner has full access, and group and others have none.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    test::WriteFileBytes(path / "a.txt", "a");
    test::WriteFileBytes(path / "b.bin", "b");
  }
  // The destructor deletes the two files first, because a folder that still holds something cannot
  // be removed.
  EXPECT_FALSE(fs::exists(path));
}

TEST(CTemporaryFolder, CreateThatFailsStillCountsAsCreated) {
  test::TempDir data;
  CTemporaryFolder folder(data / "missing");
  EXPECT_FALSE(folder.Create());
  // Only the first call tries. Success from a later call therefore does not prove that the folder
  // exists; use the first result.
  EXPECT_TRUE(folder.Create());
}

TEST(CTemporaryFolder, EmptyDeletesReadOnlyFilesAndKeepsTheFolder) {
  test::TempDir data;
  CTemporaryFolder folder(data.Path());
  ASSERT_TRUE(folder.Create());
  test::WriteFileBytes(folder.GetPath() / "locked.txt", "x");
  // Takes away write permission, which must not keep the file from being deleted.
  fs::permissions(folder.GetPath() / "locked.txt", fs::perms::owner_read);
  test::WriteFileBytes(folder.GetPath() / "plain.txt", "y");
  folder.Empty();
  EXPECT_TRUE(fs::is_directory(folder.GetPath()));
  EXPECT_TRUE(fs::is_empty(folder.GetPath()));
}

TEST(CTemporaryFolder, DeletesFilesInAReadOnlyFolder) {
  test::TempDir data;
  CTemporaryFolder folder(data.Path());
  ASSERT_TRUE(folder.Create());
  const fs::path path = folder.GetPath();
  test::WriteFileBytes(path / "a.txt", "a");
  // Deleting an entry needs write permission on its folder, so a plain delete would fail here for
  // an ordinary user.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec);
  // Called by hand; the destructor later meets a folder that is already gone.
  folder.Remove();
  EXPECT_FALSE(fs::exists(path));
}

TEST(CTemporaryFolder, SubfolderSurvivesRemoveAndSoDoesTheFolder) {
  test::TempDir data;
  auto folder = std::make_unique<CTemporaryFolder>(data.Path());
  ASSERT_TRUE(folder->Create());
  const fs::path path = folder->GetPath();
  fs::create_directory(path / "sub");
  test::WriteFileBytes(path / "sub" / "inner.txt", "keep");
  test::WriteFileBytes(path / "top.txt", "go");
  // Files directly in the folder go, but subfolders are not entered. With "sub" left inside, the
  // folder is not empty and has to stay.
  folder.reset();
  EXPECT_TRUE(fs::exists(path / "sub" / "inner.txt"));
  EXPECT_FALSE(fs::exists(path / "top.txt"));
}

TEST(CTemporaryFolder, SweepRemovesLeftoversAndNothingElse) {
  test::TempDir data;
  fs::create_directory(data / "$$TEMP$$00003");
  test::WriteFileBytes(data / "$$TEMP$$00003" / "attachment.pdf", "%PDF");
  test::WriteFileBytes(data / "$$TEMP$$00003" / "more.txt", "text");
  // The rest of the name need not be a number for the sweep to take it.
  fs::create_directory(data / "$$TEMP$$ZZZZZ");
  // The name alone is not enough: a regular file with the same beginning is kept.
  test::WriteFileBytes(data / "$$TEMP$$file", "a file named like a work folder");
  fs::create_directory(data / "LOG");
  test::WriteFileBytes(data / "LOG" / "L0000001.IDX", "index");
  test::WriteFileBytes(data / "SETTING.DAT", "settings");

  SweepTemporaryFolders(data.Path());

  EXPECT_FALSE(fs::exists(data / "$$TEMP$$00003"));
  EXPECT_FALSE(fs::exists(data / "$$TEMP$$ZZZZZ"));
  EXPECT_TRUE(fs::exists(data / "$$TEMP$$file"));
  EXPECT_TRUE(fs::exists(data / "LOG" / "L0000001.IDX"));
  EXPECT_TRUE(fs::exists(data / "SETTING.DAT"));
}

TEST(CTemporaryFolder, SweepNeverFollowsSymbolicLinks) {
  test::TempDir data;
  test::TempDir outside;
  test::WriteFileBytes(outside / "precious.txt", "do not touch");
  fs::create_directory(outside / "folder");
  test::WriteFileBytes(outside / "folder" / "inside.txt", "do not touch either");

  // A link to a file and a link to a folder inside a leftover work folder,
  // and a link in place of a work folder.
  fs::create_directory(data / "$$TEMP$$00001");
  fs::create_symlink(outside / "precious.txt", data / "$$TEMP$$00001" / "link.txt");
  // Deleting through this link would empty a folder outside the data folder. It must be removed as
  // a link, unlike a real subfolder, which would have been kept.
  fs::create_directory_symlink(outside / "folder", data / "$$TEMP$$00001" / "dirlink");
  test::WriteFileBytes(data / "$$TEMP$$00001" / "own.txt", "ours");
  fs::create_directory_symlink(outside / "folder", data / "$$TEMP$$00002");

  SweepTemporaryFolders(data.Path());

  EXPECT_EQ(test::ReadFileBytes(outside / "precious.txt"), "do not touch");
  EXPECT_EQ(test::ReadFileBytes(outside / "folder" / "inside.txt"), "do not touch either");
  // The links inside go themselves, and with them the folder; a link in
  // place of a work folder stays, since nothing is removed through it.
  EXPECT_FALSE(fs::exists(fs::symlink_status(data / "$$TEMP$$00001")));
  EXPECT_TRUE(fs::is_symlink(data / "$$TEMP$$00002"));
}

TEST(CTemporaryFolder, RemoveOfAnObjectNeverFollowsALinkPlantedInItsFolder) {
  test::TempDir data;
  test::TempDir outside;
  test::WriteFileBytes(outside / "precious.txt", "do not touch");
  {
    CTemporaryFolder folder(data.Path());
    ASSERT_TRUE(folder.Create());
    // Here the destructor meets the link, so the rule must hold for the object's own clean-up as
    // well as for the sweep.
    fs::create_symlink(outside / "precious.txt", folder.GetPath() / "link.txt");
  }
  EXPECT_EQ(test::ReadFileBytes(outside / "precious.txt"), "do not touch");
  EXPECT_FALSE(fs::exists(fs::symlink_status(data / "$$TEMP$$00001"))) << "the link went, and the folder with it";
}

}  // namespace
}  // namespace taruvo
