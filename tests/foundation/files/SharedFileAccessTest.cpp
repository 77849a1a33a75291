/*
 * Exercises the helpers that ask about a locked file, prepare a path for writing, and delete or
 * empty a file, against real files in a temporary folder. ScriptedPrompt supplies the user's
 * answers and records what was asked. The results are checked through file modes, existence and
 * contents, with symbolic links tried in each file-changing group to show that their targets stay
 * untouched. UndeletableFolder sets up the case where deletion fails and emptying has to take
 * over.
 */
#include "foundation/files/SharedFileAccess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "platform/services/AccessThread.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::ReadFileBytes;
using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFileBytes;

// Uses lstat so a link would report its own mode, not its target's. The mask 07777 drops the file
// type bits and leaves permissions with the setuid, setgid and sticky bits.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// One answer is scripted for two questions: the first call takes it and returns true, the second
// finds none left and returns false. Both are still recorded, the second with an empty second
// text.
TEST(PromptSharingViolation, AsksWithBothTexts) {
  ScriptedPrompt prompt;
  prompt.Answer(true);
  EXPECT_TRUE(PromptSharingViolation("/data/a.dat", "/data/b.dat"));
  EXPECT_FALSE(PromptSharingViolation("/data/a.dat"));
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[0].text, u"/data/a.dat");
  EXPECT_EQ(prompt.History()[0].second, u"/data/b.dat");
  EXPECT_EQ(prompt.History()[1].second, u"");
}

TEST(PromptSharingViolation, AccessThreadGivesUpWithoutAsking) {
  ScriptedPrompt prompt;
  prompt.Answer(true);
  // Starts as true so that the false expected below can only come from the call. The scope object
  // lives on the new thread, and join makes the result visible before it is read.
  bool answer = true;
  std::thread([&] {
    AccessThreadScope scope;
    answer = PromptSharingViolation("/data/a.dat");
  }).join();
  EXPECT_FALSE(answer);
  EXPECT_TRUE(prompt.History().empty());
}

// The result tells whether something was changed, not whether the path is usable: a second call
// finds the folder present and returns false. For "a/b/c.dat" two levels are missing, so not even
// "a" is created.
TEST(PrepareWritePath, CreatesOneMissingFolderLevel) {
  TempDir dir;
  EXPECT_TRUE(PrepareWritePath(dir / "new" / "EXCL.DAT"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "new"));
  EXPECT_EQ(ModeOf(dir / "new"), 0700u);
  EXPECT_FALSE(PrepareWritePath(dir / "new" / "EXCL.DAT")) << "the folder already exists";
  EXPECT_FALSE(PrepareWritePath(dir / "a" / "b" / "c.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
  EXPECT_FALSE(PrepareWritePath("no-folder-part.dat"));
}

// Owner-read 0400 becomes 0600, and a repeat call returns false because the file is already
// writable.
TEST(PrepareWritePath, MakesReadOnlyFileWritable) {
  TempDir dir;
  const auto path = dir / "ro.dat";
  WriteFileBytes(path, "x");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_TRUE(PrepareWritePath(path));
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_FALSE(PrepareWritePath(path)) << "nothing left to change";
}

TEST(PrepareWritePath, LeavesLinksAlone) {
  TempDir dir;
  WriteFileBytes(dir / "target", "x");
  std::filesystem::permissions(dir / "target", std::filesystem::perms::owner_read);
  std::filesystem::create_symlink(dir / "target", dir / "link");
  EXPECT_FALSE(PrepareWritePath(dir / "link"));
  EXPECT_EQ(ModeOf(dir / "target"), 0400u);
}

// Makes the entries of a folder impossible to delete while the object
// lives: a folder without write permission, or for root (whom permissions
// do not stop) an append-only folder. False when neither can be had here.
class UndeletableFolder {
 public:
  explicit UndeletableFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {
    // Removing a name needs write permission on its folder, so 0500 is enough for an ordinary user
    // while still letting files inside be opened. Root passes that check and needs the append-only
    // flag instead.
    if (geteuid() != 0) {
      m_active = chmod(m_folder.c_str(), 0500) == 0;
      return;
    }
    m_active = SetAppendOnly(true);
  }
  // Undoes only what the constructor achieved, by the same branch, so that the folder can be
  // cleaned up afterwards.
  ~UndeletableFolder() {
    if (!m_active) return;
    if (geteuid() != 0) {
      chmod(m_folder.c_str(), 0700);
    } else {
      SetAppendOnly(false);
    }
  }
  bool Active() const { return m_active; }

 private:
  bool SetAppendOnly(bool on) {
    const int fd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // Reads the current flags first so that only the append bit changes and the others are written
    // back as found. A file system that refuses either ioctl gives false, which leaves the object
    // inactive.
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

  std::filesystem::path m_folder;
  bool m_active = false;
};

// A name that does not exist counts as success, since the wanted state is already reached.
TEST(DeleteOrTruncateFile, DeletesFilesAndLinksNeverTheirTargets) {
  TempDir dir;
  WriteFileBytes(dir / "plain", "x");
  EXPECT_TRUE(DeleteOrTruncateFile(dir / "plain"));
  EXPECT_FALSE(std::filesystem::exists(dir / "plain"));
  WriteFileBytes(dir / "target", "keep");
  std::filesystem::create_symlink(dir / "target", dir / "link");
  EXPECT_TRUE(DeleteOrTruncateFile(dir / "link"));
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "link"));
  EXPECT_EQ(ReadFileBytes(dir / "target"), "keep");
  EXPECT_TRUE(DeleteOrTruncateFile(dir / "never-there"));
}

TEST(DeleteOrTruncateFile, EmptiesWhatCannotBeDeleted) {
  TempDir dir;
  std::filesystem::create_directory(dir / "kept");
  WriteFileBytes(dir / "kept" / "autosave.txt", "draft text");
  WriteFileBytes(dir / "target", "keep");
  std::filesystem::create_symlink(dir / "target", dir / "kept" / "link");
  // Created after the files are in place, because the folder then accepts no ordinary changes.
  // Being declared after dir, it is destroyed first and restores the folder before dir goes.
  UndeletableFolder folder(dir / "kept");
  if (!folder.Active()) GTEST_SKIP() << "no way to make a folder undeletable here";
  EXPECT_TRUE(DeleteOrTruncateFile(dir / "kept" / "autosave.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "kept" / "autosave.txt"));
  EXPECT_EQ(std::filesystem::file_size(dir / "kept" / "autosave.txt"), 0u);
  // The link cannot be removed, and emptying it would reach the target, so the call has to report
  // failure.
  EXPECT_FALSE(DeleteOrTruncateFile(dir / "kept" / "link"));
  EXPECT_EQ(ReadFileBytes(dir / "target"), "keep") << "a link's target is never emptied";
}

}  // namespace
}  // namespace taruvo
