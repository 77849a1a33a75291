// The UPLOAD/ watch: an append to a draft, a new file and a rename each
// raise the flag through inotify; with polling asked for, a tick raises it;
// a draft changed outside gets its title read again at the next idle pass.
#include "app/compose/UploadWatcher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "appcore/IdleFlags.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "transfer/accounts/CAccountArray.h"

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

TEST(UploadWatcherTest, AnOutsideAppendMakesTheNextIdlePassReadTheTitleAgain) {
  test::TempDir data;
  const std::filesystem::path upload = data / "UPLOAD";
  std::filesystem::create_directory(upload);
  // No line end yet: the append continues the subject.
  test::WriteFileBytes(upload / "x.STX", "Subject: one");
  std::filesystem::last_write_time(upload / "x.STX",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  CAccountArray accounts;
  AppSettings settings;
  ResetSettings(settings);
  IdleFlags flags;
  ProgramToDoList toDo(data.Path(), accounts, settings, flags, nullptr, nullptr);
  CSendMailToDoItem* item = nullptr;
  {
    auto made = std::make_unique<CSendMailToDoItem>();
    made->SetFile(u"x.STX");
    item = made.get();
    CToDoListHandle handle(toDo.Container());
    LockToDoList(handle).AddItem(std::move(made));
  }
  toDo.IdleChecks(IdleFlags::Take(flags.uploadChanged), 0);
  ASSERT_EQ(item->Title, u"メール送信 one");
  UploadWatcher watcher([&flags] { flags.uploadChanged = true; });
  watcher.Start(upload, false);
  ASSERT_FALSE(watcher.Polling());
  std::FILE* file = std::fopen((upload / "x.STX").c_str(), "ab");
  ASSERT_NE(file, nullptr);
  std::fputs("two\n", file);
  std::fclose(file);
  ASSERT_TRUE(test::WaitUntil([&] { return flags.uploadChanged.load(); }));
  toDo.IdleChecks(IdleFlags::Take(flags.uploadChanged), 2000);
  EXPECT_EQ(item->Title, u"メール送信 onetwo");
  watcher.Stop();
}

}  // namespace
}  // namespace taruvo
