// SETTING.DAT under SIGKILL: a child saving the settings is killed at every
// step of the two-generation commit that changes the disk (each open for
// writing, block written, file sync and folder sync); after every kill the
// settings read back, old or new, never damaged or lost.
#include <gtest/gtest.h>

#include <csignal>

#include "app/core/settings/SettingsFile.h"
#include "app/core/startup/AppContext.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/DiskFile.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/settings/GenerationFiles.h"
#include "tests/support/ForwardingRawFile.h"
#include "tests/support/KillInChild.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// A disk file whose every write and sync is a kill point.
class KillingRawFile final : public test::ForwardingRawFile {
 public:
  using ForwardingRawFile::ForwardingRawFile;
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) override {
    const bool ok = ForwardingRawFile::WriteAt(offset, buffer, count);
    test::KillAtChosenStep("write");
    return ok;
  }
  bool Sync() override {
    const bool ok = ForwardingRawFile::Sync();
    test::KillAtChosenStep("sync");
    return ok;
  }
};

// The real files and folder syncs, each step a kill point.
class KillingGenerationIo final : public GenerationIo {
 public:
  std::unique_ptr<CXXFile> NewFile() override {
    return std::make_unique<CXXFile>(
        kFileBlockSize, [](const std::filesystem::path& path, uint32_t mode) -> std::unique_ptr<RawFile> {
          std::unique_ptr<RawFile> disk = OpenDiskFile(path, mode);
          if (disk == nullptr) return nullptr;
          if ((mode & CFileMode::modeAccessMask) != 0) test::KillAtChosenStep("open");
          return std::make_unique<KillingRawFile>(std::move(disk));
        });
  }
  bool SyncFolder(const std::filesystem::path& folder) override {
    const bool ok = GenerationIo::SyncFolder(folder);
    test::KillAtChosenStep("folder sync");
    return ok;
  }
};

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
      KillingGenerationIo io;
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
