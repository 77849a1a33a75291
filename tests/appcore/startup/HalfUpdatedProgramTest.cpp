/*
 * Checks how a program folder caught between two versions is recognised and put back. Both tests
 * build such folders from small files: the first asks only IsHalfUpdated, which goes by an
 * UPDATE.LST inside a numbered work folder, and the second lets UndoHalfUpdate act on one. The
 * second test uses a single folder throughout, first with its work folder locked, then unlocked,
 * then already restored, so its steps depend on their order.
 */
#include "appcore/startup/HalfUpdatedProgram.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/KillInChild.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(HalfUpdatedProgram, OnlyTheInstallersListOfAnUpdateInProgressStopsTheStart) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // made in the program folder
    bool halfUpdated;
  };
  // A work folder is $$TEMP$$ followed by a number, not just 0 or 1: $$TEMP$$12 counts, $$TEMP$$x
  // does not.
  const Case cases[] = {
      {"a program folder as installed", {"taruvo", "DefTypes.txt"}, false},
      {"files being extracted (nothing replaced yet)", {"taruvo", "$$TEMP$$0/taruvo"}, false},
      {"old files kept, the list written", {"taruvo", "$$TEMP$$0/taruvo", "$$TEMP$$1/old/taruvo", "$$TEMP$$1/UPDATE.LST"}, true},
      {"a list in a work folder of a later number", {"taruvo", "$$TEMP$$12/UPDATE.LST"}, true},
      {"a list in a folder that is no work folder", {"taruvo", "$$TEMP$$x/UPDATE.LST", "notes/UPDATE.LST"}, false},
      {"a list beside the program", {"taruvo", "UPDATE.LST"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir program;
    for (const std::string& file : c.files) {
      std::filesystem::create_directories((program / file).parent_path());
      test::WriteFileBytes(program / file, "x");
    }
    EXPECT_EQ(IsHalfUpdated(program.Path()), c.halfUpdated);
  }
  // An empty path and a folder that does not exist both answer false, so neither counts as an
  // update in progress.
  EXPECT_FALSE(IsHalfUpdated({}));
  EXPECT_FALSE(IsHalfUpdated("/nonexistent/taruvo"));
}

// An update the installer left halfway (killed between its renames) is
// undone at the start: the old files come back from the work folder, a new
// file that had no old one goes, and the work folders go. One that a
// running installer holds is left to it.
TEST(HalfUpdatedProgram, TheStartUndoesAnUpdateCutOffButNotOneStillRunning) {
  test::TempDir program;
  const auto makeHalf = [&] {
    test::WriteFileBytes(program / "taruvo", "new program");
    test::WriteFileBytes(program / "added.txt", "new file");
    test::WriteFileBytes(program / "DefTypes.txt", "old types");
    std::filesystem::create_directories(program / "$$TEMP$$1/old");
    // The state between two renames: taruvo is already replaced, while DefTypes.txt in place is
    // still the old one and its new version waits in $$TEMP$$0.
    test::WriteFileBytes(program / "$$TEMP$$1/old/taruvo", "old program");
    test::WriteFileBytes(program / "$$TEMP$$1/old/DefTypes.txt", "old types");
    // O marks a file with an old copy under old, N one without, so undoing restores taruvo but
    // deletes added.txt.
    test::WriteFileBytes(program / "$$TEMP$$1/UPDATE.LST", "O taruvo\nN added.txt\nO DefTypes.txt\n");
    std::filesystem::create_directories(program / "$$TEMP$$0");
    test::WriteFileBytes(program / "$$TEMP$$0/DefTypes.txt", "new types");
  };
  makeHalf();
  {
    // A running installer holds its work folder.
    const int held = ::open((program / "$$TEMP$$1").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // The lock lasts until held is closed below, which lets the next UndoHalfUpdate go ahead on
    // the same folder.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const int status = test::RunInChild([&] { return static_cast<int>(UndoHalfUpdate(program.Path())); });
    ::close(held);
    EXPECT_EQ(status, static_cast<int>(HalfUpdate::kStillHalf));
    EXPECT_EQ(test::ReadFileBytes(program / "taruvo"), "new program");
    EXPECT_TRUE(IsHalfUpdated(program.Path()));
  }
  EXPECT_EQ(UndoHalfUpdate(program.Path()), HalfUpdate::kUndone);
  EXPECT_EQ(test::ReadFileBytes(program / "taruvo"), "old program");
  EXPECT_EQ(test::ReadFileBytes(program / "DefTypes.txt"), "old types");
  EXPECT_FALSE(std::filesystem::exists(program / "added.txt"));
  EXPECT_FALSE(std::filesystem::exists(program / "$$TEMP$$0"));
  EXPECT_FALSE(std::filesystem::exists(program / "$$TEMP$$1"));
  // With the list gone, a repeated call finds nothing to do.
  EXPECT_EQ(UndoHalfUpdate(program.Path()), HalfUpdate::kNone);
}

}  // namespace
}  // namespace taruvo
