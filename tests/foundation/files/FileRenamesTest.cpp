#include "foundation/files/FileRenames.h"

#include <gtest/gtest.h>

#include "platform/text/WideText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::ReadFileBytes;
using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFileBytes;
namespace fs = std::filesystem;

TEST(RenameFileWithPrompt, RenamesAndReplaces) {
  TempDir dir;
  WriteFileBytes(dir / "a", "new");
  WriteFileBytes(dir / "b", "old");
  EXPECT_TRUE(RenameFileWithPrompt(dir / "a", dir / "b"));
  EXPECT_FALSE(fs::exists(dir / "a"));
  EXPECT_EQ(ReadFileBytes(dir / "b"), "new");
  EXPECT_TRUE(RenameFileWithPrompt(dir / "a", dir / "b")) << "already done";
  EXPECT_FALSE(RenameFileWithPrompt(dir / "a", dir / "c")) << "neither name exists";
}

TEST(RenameFileWithPrompt, AsksAndRetriesAfterFailure) {
  TempDir dir;
  WriteFileBytes(dir / "a", "x");
  ScriptedPrompt prompt;
  prompt.Answer(true);
  prompt.OnAsk([&](const ScriptedPrompt::Asked&) { fs::create_directory(dir / "later"); });
  EXPECT_TRUE(RenameFileWithPrompt(dir / "a", dir / "later" / "a"));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, WideFromPath(dir / "a"));
  EXPECT_EQ(prompt.History()[0].second, WideFromPath(dir / "later" / "a"));

  WriteFileBytes(dir / "b", "y");
  EXPECT_FALSE(RenameFileWithPrompt(dir / "b", dir / "missing" / "b")) << "the user gave up";
  EXPECT_EQ(ReadFileBytes(dir / "b"), "y");
}

TEST(ReplaceFileByRename, EightCharacterNameGoesThroughATemporaryName) {
  TempDir dir;
  WriteFileBytes(dir / "ABCDEFGH.TXT", "content");
  EXPECT_TRUE(ReplaceFileByRename(dir / "ABCDEFGH.TXT", dir / "abcdefghijk.txt"));
  EXPECT_EQ(ReadFileBytes(dir / "abcdefghijk.txt"), "content");
  EXPECT_FALSE(fs::exists(dir / "ABCDEFGH.TXT"));
  EXPECT_FALSE(fs::exists(dir / "1#ABCDEFGH.TXT"));

  // Watch the temporary name by making the second step fail: 1# is taken,
  // so the file passes through 2#, and comes back when the user gives up.
  WriteFileBytes(dir / "ABCDEFGH.TXT", "again");
  WriteFileBytes(dir / "1#ABCDEFGH.TXT", "someone else's");
  fs::create_directories(dir / "abcdefghXYZ.txt" / "occupied");
  ScriptedPrompt prompt;
  EXPECT_FALSE(ReplaceFileByRename(dir / "ABCDEFGH.TXT", dir / "abcdefghXYZ.txt"));
  ASSERT_FALSE(prompt.History().empty());
  EXPECT_EQ(prompt.History()[0].text, WideFromPath(dir / "2#ABCDEFGH.TXT"));
  EXPECT_EQ(ReadFileBytes(dir / "ABCDEFGH.TXT"), "again");
  EXPECT_EQ(ReadFileBytes(dir / "1#ABCDEFGH.TXT"), "someone else's");
  EXPECT_FALSE(fs::exists(dir / "2#ABCDEFGH.TXT"));
}

TEST(ReplaceFileByRename, OtherNamesRenameDirectly) {
  struct Case {
    const char* name;
    const char* source;
    const char* target;
  };
  const Case kCases[] = {
      {"seven characters", "ABCDEFG.TXT", "abcdefgxyz.txt"},
      {"other extension", "ABCDEFGH.TXT", "abcdefghij.dat"},
      {"other start", "ABCDEFGH.TXT", "xbcdefghij.txt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / c.source, "x");
    fs::create_directories(dir / c.target / "occupied");  // make the rename fail
    ScriptedPrompt prompt;
    EXPECT_FALSE(ReplaceFileByRename(dir / c.source, dir / c.target));
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, WideFromPath(dir / c.source)) << "no temporary name";
  }
}

TEST(RenameFileSet, AllOrNothing) {
  TempDir dir;
  WriteFileBytes(dir / "one", "1");
  WriteFileBytes(dir / "two", "2");
  WriteFileBytes(dir / "three", "3");
  const std::vector<fs::path> sources = {dir / "one", dir / "absent", dir / "two", dir / "three"};
  std::vector<fs::path> targets = {dir / "1st", dir / "never", dir / "2nd", dir / "missing" / "3rd"};
  ScriptedPrompt prompt;  // gives up when asked
  const RenameSetResult failed = RenameFileSet(sources, targets);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(failed.notRestored.empty());
  EXPECT_EQ(ReadFileBytes(dir / "one"), "1");
  EXPECT_EQ(ReadFileBytes(dir / "two"), "2");
  EXPECT_EQ(ReadFileBytes(dir / "three"), "3");
  EXPECT_FALSE(fs::exists(dir / "1st"));
  EXPECT_FALSE(fs::exists(dir / "2nd"));

  targets.back() = dir / "3rd";
  EXPECT_TRUE(RenameFileSet(sources, targets));
  EXPECT_EQ(ReadFileBytes(dir / "1st"), "1");
  EXPECT_EQ(ReadFileBytes(dir / "3rd"), "3");
  EXPECT_FALSE(fs::exists(dir / "never"));
}

// Each pair is renamed back once: the one prompt of its failed undo is
// answered with a give-up, which is final, and what is left is reported. A
// pair that differs only in letter case goes back through a temporary name,
// which returns to the pair's new name when its second step is refused.
TEST(RenameFileSet, UndoThatFailsIsAskedOnceAndReportsWhatIsLeft) {
  TempDir dir;
  WriteFileBytes(dir / "one", "1");
  WriteFileBytes(dir / "ABCDEFGH.TXT", "case");
  WriteFileBytes(dir / "two", "2");
  WriteFileBytes(dir / "three", "3");
  const std::vector<fs::path> sources = {dir / "one", dir / "ABCDEFGH.TXT", dir / "two", dir / "three"};
  const std::vector<fs::path> targets = {dir / "1st", dir / "abcdefgh.txt", dir / "2nd", dir / "missing" / "3rd"};
  ScriptedPrompt prompt;  // gives up every time it is asked
  // When the last rename fails, something takes the old names of the first
  // two files.
  prompt.OnAsk([&](const ScriptedPrompt::Asked&) {
    fs::create_directories(dir / "one" / "occupied");
    fs::create_directories(dir / "ABCDEFGH.TXT" / "occupied");
  });
  const RenameSetResult result = RenameFileSet(sources, targets);
  EXPECT_FALSE(result);
  EXPECT_TRUE(result.notRestored ==
              (std::vector<RenamePair>{{dir / "one", dir / "1st"}, {dir / "ABCDEFGH.TXT", dir / "abcdefgh.txt"}}));
  EXPECT_EQ(ReadFileBytes(dir / "1st"), "1");
  EXPECT_EQ(ReadFileBytes(dir / "abcdefgh.txt"), "case");
  EXPECT_FALSE(fs::exists(dir / "1#abcdefgh.txt")) << "the temporary name was given back";
  EXPECT_EQ(ReadFileBytes(dir / "two"), "2");
  // One prompt for the last rename and one for each pair's undo; the case
  // pair's is asked about its temporary name.
  ASSERT_EQ(prompt.History().size(), 3u) << "each undo was tried once";
  EXPECT_EQ(prompt.History()[2].text, WideFromPath(dir / "1#abcdefgh.txt"));
  EXPECT_EQ(prompt.History()[2].second, WideFromPath(dir / "ABCDEFGH.TXT"));
}

}  // namespace
}  // namespace taruvo
