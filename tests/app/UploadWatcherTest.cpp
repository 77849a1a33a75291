// The UPLOAD/ watch: an append to a draft, a new file and a rename each
// raise the flag through inotify; with polling asked for, a tick raises it.
#include "app/UploadWatcher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

TEST(UploadWatcherTest, ChangesInTheFolderAreHeard) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "A.STX", "draft");
  int heard = 0;
  UploadWatcher watcher([&heard] { ++heard; });
  watcher.Start(dir.Path(), false);
  EXPECT_FALSE(watcher.Polling());
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"appended", [&] {
         std::FILE* file = std::fopen((dir / "A.STX").c_str(), "ab");
         std::fputs("more", file);
         std::fclose(file);
       }},
      {"created", [&] { test::WriteFileBytes(dir / "B.STX", "new"); }},
      {"renamed over", [&] { std::filesystem::rename(dir / "B.STX", dir / "A.STX"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = heard;
    c.change();
    EXPECT_TRUE(test::WaitUntil([&] { return heard > before; }));
  }
  watcher.Stop();
}

TEST(UploadWatcherTest, PollingRaisesTheFlagEachSecond) {
  test::TempDir dir;
  int heard = 0;
  UploadWatcher watcher([&heard] { ++heard; });
  watcher.Start(dir.Path(), true);
  EXPECT_TRUE(watcher.Polling());
  EXPECT_TRUE(test::WaitUntil([&] { return heard >= 2; }));
  // A folder that cannot be watched is polled too.
  watcher.Start(dir / "missing", false);
  EXPECT_TRUE(watcher.Polling());
}

}  // namespace
}  // namespace taruvo
