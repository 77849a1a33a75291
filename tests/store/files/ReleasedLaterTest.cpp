// Removing files whose blocks are released later: the name goes at once,
// with or without a scope; inside one the file stays open until the
// outermost scope ends, and a link is never followed.
#include "store/files/ReleasedLater.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// How many of this process's descriptors name path as removed.
int HeldRemoved(const fs::path& path) {
  int held = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(entry.path(), ec);
    // On Linux the /proc/self/fd link of an open file whose name was removed reads as its old path
    // plus " (deleted)". A descriptor can be closed between the listing and this read, so an error
    // skips the entry instead of throwing.
    if (!ec && target.string() == path.string() + " (deleted)") ++held;
  }
  return held;
}

// Waits for the closes handed to another thread.
bool NoneHeldWithin(const fs::path& path, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The count comes before the deadline on each turn, so a file already closed gives true without
  // a sleep. One that stays open past the limit gives false and fails the test instead of hanging
  // it.
  while (HeldRemoved(path) != 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(ReleasedLaterTest, TheNameGoesAtOnceAndTheFileWhenTheOutermostScopeEnds) {
  test::TempDir temp;
  const fs::path log = temp / "L0000012.DAT";
  const fs::path cache = temp / "L0000012.UCC";
  test::WriteFileBytes(log, std::string(1 << 20, 'x'));
  test::WriteFileBytes(cache, "cache");
  {
    const ReleaseRemovedFilesLater outer;
    {
      // Nested so that the end of the inner scope can be seen on its own: the checks after it run
      // while only the outer scope is alive.
      const ReleaseRemovedFilesLater inner;
      EXPECT_TRUE(RemoveReleasedLater(log));
      EXPECT_FALSE(fs::exists(log)) << "a crash from here on finds the file gone";
    }
    EXPECT_EQ(HeldRemoved(log), 1) << "an inner scope leaves the closing to the outer one";
    EXPECT_TRUE(RemoveReleasedLater(cache));
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_EQ(HeldRemoved(cache), 1);
  }
  EXPECT_TRUE(NoneHeldWithin(log, std::chrono::seconds(10)));
  EXPECT_TRUE(NoneHeldWithin(cache, std::chrono::seconds(10)));
}

TEST(ReleasedLaterTest, RemovesLinksAndReportsMissingFilesAsAPlainRemovalDoes) {
  for (const bool scoped : {false, true}) {
    SCOPED_TRACE(scoped ? "in a scope" : "without a scope");
    test::TempDir temp;
    const fs::path file = temp / "file";
    const fs::path link = temp / "link";
    test::WriteFileBytes(file, "the user's own file");
    fs::create_symlink(file, link);
    // The optional lets one loop body run both ways, and lets the scope end at a chosen point,
    // before the temporary folder goes.
    std::optional<ReleaseRemovedFilesLater> scope;
    if (scoped) scope.emplace();
    EXPECT_TRUE(RemoveReleasedLater(link));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(test::ReadFileBytes(file), "the user's own file") << "a link is removed, never followed";
    EXPECT_FALSE(RemoveReleasedLater(temp / "missing"));
    const fs::path plain = temp / "plain";
    test::WriteFileBytes(plain, "x");
    EXPECT_TRUE(RemoveReleasedLater(plain));
    EXPECT_FALSE(fs::exists(plain));
    // Without a scope nothing may still be held when the call returns, so 0 is expected at once,
    // with no waiting.
    EXPECT_EQ(HeldRemoved(plain), scoped ? 1 : 0);
    // For the row without a scope the optional is empty and this does nothing.
    scope.reset();
    EXPECT_TRUE(NoneHeldWithin(plain, std::chrono::seconds(10)));
  }
}

}  // namespace
}  // namespace taruvo
