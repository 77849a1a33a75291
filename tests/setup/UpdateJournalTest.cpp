// The next installer run undoing an update that was cut off: what stands in
// place of the work folder's list decides whether the kept files go back.
#include "setup/UpdateJournal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/files/OpenedFolder.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(UpdateJournal, OnlyARegularListIsActedOnAndAPipeNeverHoldsTheInstaller) {
  struct Row {
    const char* name;
    bool pipe;
    const char* programAfter;
  };
  const Row kRows[] = {
      {"a list puts the kept file back", false, "old\n"},
      // Nothing ever writes to the pipe: opening it for reading would wait for good.
      {"a pipe in the list's place is no list", true, "new\n"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    const std::filesystem::path work = dir / "$$TEMP$$0";
    std::filesystem::create_directories(work / kOldFilesFolder);
    test::WriteFileBytes(dir / "taruvo", "new\n");
    test::WriteFileBytes(work / kOldFilesFolder / "taruvo", "old\n");
    if (row.pipe) {
      ASSERT_EQ(::mkfifo((work / kUpdateJournalName).c_str(), 0600), 0);
    } else {
      test::WriteFileBytes(work / kUpdateJournalName, "O taruvo\n");
    }
    {
      const UniqueFd program(::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      ASSERT_TRUE(program.IsOpen());
      RecoverInterruptedUpdates(program.Get());
    }
    EXPECT_EQ(test::ReadFileBytes(dir / "taruvo"), row.programAfter);
    EXPECT_FALSE(std::filesystem::exists(work));
  }
}

}  // namespace
}  // namespace taruvo
