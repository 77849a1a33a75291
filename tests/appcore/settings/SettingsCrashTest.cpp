// SETTING.DAT under SIGKILL: a child saving the settings is killed at every
// step of the two-generation commit that changes the disk (each open for
// writing, block written, file sync and folder sync); after every kill the
// settings read back, old or new, never damaged or lost.
#include <gtest/gtest.h>

#include <csignal>

#include "appcore/settings/SettingsFile.h"
#include "appcore/startup/AppContext.h"
#include "foundation/settings/GenerationFiles.h"
#include "tests/support/KillInChild.h"
#include "tests/support/KillingGenerationIo.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(SettingsCrashTest, AKilledSaveAlwaysLeavesTheOldOrTheNewSettings) {
  test::TempDir data;
  {
    AppContext first(data.Path(), nullptr);
    (void)first.LoadSettingsAtStartup();
    first.Settings().MaxWindows = 5;
    ASSERT_TRUE(first.SaveSettingsNow());
  }
  int saves = 0;
  int before = 5;
  for (int step = 1; step < 200; ++step) {
    SCOPED_TRACE(step);
    const int status = test::RunInChild([&] {
      AppContext context(data.Path(), nullptr);
      (void)context.LoadSettingsAtStartup();
      // Each round saves a new value, so old and new differ every time.
      context.Settings().MaxWindows = 6 + step;
      test::KillingGenerationIo io;
      GenerationIo* previous = SetGenerationIo(&io);
      test::ChooseKillStep(step);
      const bool saved = context.SaveSettingsNow();
      SetGenerationIo(previous);
      return saved ? 0 : 1;
    });
    AppSettings read;
    const LoadSettingsResult result = LoadSettings(read, data.Path());
    ASSERT_EQ(result.state, LoadSettingsResult::State::Loaded);
    EXPECT_TRUE(read.MaxWindows == before || read.MaxWindows == 6 + step) << read.MaxWindows;
    before = read.MaxWindows;
    if (status == 0) {
      EXPECT_EQ(read.MaxWindows, 6 + step);
      saves = step;
      break;
    }
    ASSERT_EQ(status, -SIGKILL);
  }
  EXPECT_GT(saves, 4) << "the save ran through without reaching its kill points";
}

}  // namespace
}  // namespace taruvo
