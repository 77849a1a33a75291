// The hidden work files of a writer beside its targets: what a killed
// writer left is cleared by the next writer of its kind into that folder,
// and nothing else is, neither the files of a writer still running (in this
// process or another) nor other kinds' files, names of no writer, links or
// folders.
#include "codec/textfile/SiblingClaim.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "codec/textfile/CXXExclusiveFile.h"
#include "codec/textfile/SiblingWriteBatch.h"
#include "tests/support/KillInChild.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Writes a work file of the claim; false when none could be made.
bool WriteWorkFile(SiblingClaim& claim) {
  CXXExclusiveFile file;
  if (!file.Open(claim.NextPath())) return false;
  file.Write("part", 4);
  file.Close();
  return true;
}

// A writer of kind in another process, claiming folder with one work file
// written, until the object goes.
class WriterInAnotherProcess {
 public:
  WriterInAnotherProcess(const fs::path& folder, SiblingKind kind) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    m_pid = ::fork();
    if (m_pid == 0) {
      SiblingClaim claim(folder, kind);
      const bool written = claim.IsHeld() && WriteWorkFile(claim);
      (void)!::write(ready[1], written ? "y" : "n", 1);
      for (;;) ::pause();
    }
    char answer = 0;
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~WriterInAnotherProcess() {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
  WriterInAnotherProcess(const WriterInAnotherProcess&) = delete;
  WriterInAnotherProcess& operator=(const WriterInAnotherProcess&) = delete;

 private:
  pid_t m_pid = -1;
};

// A batch saving attachments into folder, killed while it writes its third
// file: its claim and the two files written wait there for good.
void KillABatchWhileItWrites(const fs::path& folder) {
  const int status = test::RunInChild([&] {
    SiblingWriteBatch batch;
    Failure failure;
    for (int i = 0; i < 3; ++i) {
      (void)batch.Write(folder / ("part" + std::to_string(i)), [i](CXXFile& file) {
        if (i == 2) ::raise(SIGKILL);
        file.Write("part", 4);
        return true;
      }, failure);
    }
    return 0;
  });
  EXPECT_EQ(status, -SIGKILL);
}

void SetAge(const fs::path& path, std::chrono::hours age) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

TEST(SiblingClaimTest, TheNextWriterOfAKindClearsOnlyWhatNoLiveWriterOfItOwns) {
  test::TempDir dir;
  const fs::path folder = dir / "out";
  fs::create_directory(folder);
  KillABatchWhileItWrites(folder);
  const std::set<std::string> killed = NamesIn(folder);
  ASSERT_EQ(killed.size(), 4u) << "a claim and three work files, the last one begun";

  // What must stay, each made before the sweep.
  const std::string hex16 = "0123456789abcdef";
  const std::string unclaimed = ".taruvo-save-" + hex16 + ".tmp";  // written before claims existed
  const std::set<std::string> kept = {
      "report.pdf",
      ".taruvo-save-" + hex16 + "-1.tmp",          // a number of the wrong length
      ".taruvo-save-0123456789ABCDEF-00000000.tmp",  // capitals
      ".taruvo-save-" + hex16 + "-00000000.tmp.part",
      ".taruvo-save-" + hex16.substr(1) + ".tmp",
      ".taruvo-text-fedcba9876543210-00000000.tmp",  // another kind's
      unclaimed,  // recent: an earlier version's writer may still run
  };
  for (const std::string& name : kept) test::WriteFileBytes(folder / name, "keep");
  // Names of work files that are no regular file there, and a link to one
  // outside.
  const std::string linkName = ".taruvo-save-1111111111111111-00000000.tmp";
  const std::string folderName = ".taruvo-save-2222222222222222-00000000.tmp";
  const std::string oldLinkName = ".taruvo-save-3333333333333333.tmp";
  test::WriteFileBytes(dir / "outside", "outside");
  fs::create_symlink(dir / "outside", folder / linkName);
  fs::create_symlink(dir / "outside", folder / oldLinkName);
  const timespec twoDaysAgo[2] = {{::time(nullptr) - 48 * 3600, 0}, {::time(nullptr) - 48 * 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / oldLinkName).c_str(), twoDaysAgo, AT_SYMLINK_NOFOLLOW), 0);
  fs::create_directory(folder / folderName);
  // A day-old file of that form is removed (checked below).
  const std::string oldUnclaimed = ".taruvo-save-4444444444444444.tmp";
  test::WriteFileBytes(folder / oldUnclaimed, "old");
  SetAge(folder / oldUnclaimed, std::chrono::hours(25));

  // A killed EML export's files are another kind's.
  {
    const int status = test::RunInChild([&] {
      SiblingClaim claim(folder, SiblingKind::Eml);
      (void)WriteWorkFile(claim);
      ::raise(SIGKILL);
      return 0;
    });
    ASSERT_EQ(status, -SIGKILL);
  }
  std::set<std::string> emlLeft;
  for (const std::string& name : NamesIn(folder)) {
    if (name.starts_with(".taruvo-eml-")) emlLeft.insert(name);
  }
  ASSERT_EQ(emlLeft.size(), 2u);

  // Writers still at work: one in this process, one in another.
  SiblingClaim here(folder, SiblingKind::Save);
  ASSERT_TRUE(here.IsHeld());
  ASSERT_TRUE(WriteWorkFile(here));
  for (const std::string& name : killed) EXPECT_FALSE(fs::exists(folder / name)) << name << " was left";
  EXPECT_FALSE(fs::exists(folder / oldUnclaimed)) << "a day-old file of the earlier form was left";
  const std::set<std::string> withHere = NamesIn(folder);
  WriterInAnotherProcess there(folder, SiblingKind::Save);
  const std::set<std::string> withBoth = NamesIn(folder);
  ASSERT_EQ(withBoth.size(), withHere.size() + 2) << "the other writer's claim and work file";

  // The next writer of the kind: nothing it may not remove goes.
  {
    SiblingClaim next(folder, SiblingKind::Save);
    ASSERT_TRUE(next.IsHeld());
    std::set<std::string> now = NamesIn(folder);
    EXPECT_EQ(now.size(), withBoth.size() + 1) << "its own claim only";
    for (const std::string& name : withBoth) EXPECT_TRUE(now.count(name)) << name << " was removed";
  }
  EXPECT_EQ(NamesIn(folder), withBoth) << "its claim goes with it";
  for (const std::string& name : kept) EXPECT_EQ(test::ReadFileBytes(folder / name), "keep") << name;
  for (const std::string& name : emlLeft) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_TRUE(fs::is_symlink(folder / linkName));
  EXPECT_TRUE(fs::is_symlink(folder / oldLinkName));
  EXPECT_TRUE(fs::is_directory(folder / folderName));
  EXPECT_EQ(test::ReadFileBytes(dir / "outside"), "outside");

  // The EML export's own next run clears its kind's leftovers.
  {
    SiblingClaim eml(folder, SiblingKind::Eml);
    for (const std::string& name : emlLeft) EXPECT_FALSE(fs::exists(folder / name)) << name;
  }
}

TEST(SiblingClaimTest, WorkFileNamesStayInTheFolderAndDiffer) {
  test::TempDir dir;
  SiblingClaim claim(dir.Path(), SiblingKind::Text);
  ASSERT_TRUE(claim.IsHeld());
  const fs::path a = claim.NextPath();
  const fs::path b = claim.NextPath();
  EXPECT_EQ(a.parent_path(), dir.Path());
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.filename().string().starts_with(".taruvo-text-"));
  SiblingClaim none(dir / "missing", SiblingKind::Text);
  EXPECT_FALSE(none.IsHeld());
  EXPECT_TRUE(none.NextPath().empty());
}

}  // namespace
}  // namespace taruvo
