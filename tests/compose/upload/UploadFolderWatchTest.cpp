// The UPLOAD/ watching thread: changes heard through inotify, a signal each
// second when polling, the fall-back to polling when the folder cannot be
// watched or its watch is lost, and a stop that wakes the thread at once.
#include "compose/upload/UploadFolderWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/support/TestPaths.h"
#include "tests/support/OtherLimit.h"

namespace taruvo {
namespace {

// Checks every 10 ms and returns as soon as the condition holds, so the 30 seconds are spent only
// on a failure. The steady clock keeps the deadline unaffected by changes to the system time.
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last check, for a condition that came true during the final sleep.
  return condition();
}

void AppendTo(const std::filesystem::path& path, const char* text) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  // A failed ASSERT returns from this helper only, and the calling test carries on.
  ASSERT_NE(file, nullptr);
  std::fputs(text, file);
  std::fclose(file);
}

TEST(UploadFolderWatchTest, AnAppendIsHeardThroughInotify) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "x.STX", "Subject: one\n");
  // Atomic because the watching thread increments it while the test reads it. It is declared
  // before the watch so that it is destroyed after it.
  std::atomic<int> raised{0};
  UploadFolderWatch watch([&raised] { ++raised; });
  ASSERT_TRUE(watch.Start(dir.Path(), false));
  EXPECT_FALSE(watch.Polling());
  AppendTo(dir / "x.STX", "more\n");
  // Any count above zero will do, since one append can produce more than one inotify event.
  EXPECT_TRUE(WaitFor([&] { return raised.load() > 0; }));
  watch.Stop();
  EXPECT_FALSE(watch.Running());
}

TEST(UploadFolderWatchTest, PollingRaisesEachSecondAndAFolderThatCannotBeWatchedIsPolled) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::filesystem::path folder;
    bool poll;
  };
  // The second case does not ask for polling, so only the missing folder can lead to it.
  const Case cases[] = {
      {"asked to poll", dir.Path(), true},
      {"no such folder", dir / "missing", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> raised{0};
    UploadFolderWatch watch([&raised] { ++raised; });
    ASSERT_TRUE(watch.Start(c.folder, c.poll));
    EXPECT_TRUE(watch.Polling());
    // Two signals are needed, as a single one would not show that they repeat.
    EXPECT_TRUE(WaitFor([&] { return raised.load() >= 2; }));
  }
}

TEST(UploadFolderWatchTest, ALostWatchFallsBackToPolling) {
  test::TempDir dir;
  const std::filesystem::path upload = dir / "UPLOAD";
  std::filesystem::create_directory(upload);
  std::atomic<int> raised{0};
  UploadFolderWatch watch([&raised] { ++raised; });
  ASSERT_TRUE(watch.Start(upload, false));
  // Without this, a watch that polled from the start would pass the wait below.
  ASSERT_FALSE(watch.Polling());
  std::filesystem::remove(upload);
  EXPECT_TRUE(WaitFor([&] { return watch.Polling(); }));
  // Counted after the switch, so signals raised earlier do not help: from 1, the count must reach
  // 3.
  const int before = raised.load();
  EXPECT_TRUE(WaitFor([&] { return raised.load() >= before + 2; }));
}

TEST(UploadFolderWatchTest, StopWakesTheThreadInBothModes) {
  test::TempDir dir;
  for (const bool poll : {false, true}) {
    SCOPED_TRACE(poll ? "polling" : "inotify");
    // The same limit is the poll interval and the bound below, so a stop that slept through the
    // interval would fail.
    UploadFolderWatch watch([] {}, test::kOtherLimitMs);
    ASSERT_TRUE(watch.Start(dir.Path(), poll));
    const auto start = std::chrono::steady_clock::now();
    watch.Stop();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_FALSE(watch.Running());
    // Woken by the stop, not by the next poll (inotify mode has none).
    EXPECT_LT(took.count(), test::kOtherLimitMs);
  }
}

}  // namespace
}  // namespace taruvo
