/*
 * Checks two helpers for files that cannot be written at once: one asks the user about a file in
 * use, the other removes simple obstacles before a write. The prompt is replaced by a scripted one
 * that records its questions, and the path tests work on real files in a temporary folder and
 * compare permission bits.
 */
#include "foundation/SharedFileAccess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "platform/AccessThread.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFileBytes;

// lstat reports on a link itself instead of its target, and the mask drops the file type so that
// only permission bits remain.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(PromptSharingViolation, AsksWithBothTexts) {
  ScriptedPrompt prompt;
  // Only one answer is queued; the second question is still recorded, but the call returns false.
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
  // Starts as true so that the false below can only come from the call on the thread.
  bool answer = true;
  std::thread([&] {
    AccessThreadScope scope;
    answer = PromptSharingViolation("/data/a.dat");
  }).join();
  EXPECT_FALSE(answer);
  EXPECT_TRUE(prompt.History().empty());
}

TEST(PrepareWritePath, CreatesOneMissingFolderLevel) {
  TempDir dir;
  // The result tells whether something was changed, so the same call returns false once the folder
  // exists.
  EXPECT_TRUE(PrepareWritePath(dir / "new" / "EXCL.DAT"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "new"));
  EXPECT_EQ(ModeOf(dir / "new"), 0700u);
  EXPECT_FALSE(PrepareWritePath(dir / "new" / "EXCL.DAT")) << "the folder already exists";
  // With two levels missing nothing is created, not even the first one.
  EXPECT_FALSE(PrepareWritePath(dir / "a" / "b" / "c.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
  EXPECT_FALSE(PrepareWritePath("no-folder-part.dat"));
}

TEST(PrepareWritePath, MakesReadOnlyFileWritable) {
  TempDir dir;
  const auto path = dir / "ro.dat";
  WriteFileBytes(path, "x");
  // Mode 0400 becomes 0600: only the owner's write bit is added.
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

}  // namespace
}  // namespace taruvo
