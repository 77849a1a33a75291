#include "setup/StagedInstall.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/files/OpenedFolder.h"
#include "platform/text/WideText.h"
#include "setup/ExtractedFiles.h"
#include "setup/SetupTexts.h"
#include "setup/UpdateJournal.h"
#include "tests/support/SetupFixtures.h"
#include "tests/support/KillInChild.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Unprivileged.h"

namespace taruvo {
namespace {

using test::PackedInstaller;
using test::SixFiles;
using test::SourceFile;
using test::ThrowawayHome;

std::optional<std::u16string> Install(const PackedInstaller& installer, const InstallTarget& target,
                                      InstallStepHook hook = {}) {
  StagedInstall install(installer.Source(), installer.Found(), target);
  install.SetStepHook(std::move(hook));
  return install.Run();
}

// Every file is there with its bytes and its modification time.
void ExpectFiles(const std::filesystem::path& folder, const std::vector<SourceFile>& files) {
  for (const SourceFile& file : files) {
    SCOPED_TRACE(file.name);
    const std::filesystem::path path = folder / file.name;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    ASSERT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(test::ReadFileBytes(path), file.bytes);
    EXPECT_EQ(info.st_mtim.tv_sec, file.modified.tv_sec);
    EXPECT_EQ(info.st_mtim.tv_nsec, file.modified.tv_nsec);
  }
}

std::vector<std::string> WorkFoldersIn(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (IsWorkFolderName(entry.path().filename().string())) found.push_back(entry.path().filename().string());
  }
  return found;
}

TEST(StagedInstall, ANewInstallationRestoresSixFilesByteForByteWithTheirTimes) {
  ThrowawayHome home;
  const PackedInstaller installer(home.Path(), SixFiles());
  ASSERT_TRUE(installer.Ok());
  const InstallTarget target{home / ".local/opt/taruvo", home / "Taruvo"};
  ASSERT_EQ(Install(installer, target), std::nullopt);
  ExpectFiles(target.programFolder, SixFiles());
  struct stat info {};
  ASSERT_EQ(stat((target.programFolder / "taruvo").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & 0100, 0u) << "the program is executable";
  ASSERT_EQ(stat((target.programFolder / "helper.sh").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & 0100, 0u) << "a script is executable";
  ASSERT_EQ(stat((target.programFolder / "DefTypes.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0111, 0u) << "a text is not";
  ASSERT_EQ(stat(target.newDataFolder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::is_empty(target.newDataFolder));
  EXPECT_TRUE(WorkFoldersIn(target.programFolder).empty());
}

// Two installers in a throwaway home, the first one's files installed in
// home/opt, for the tests of an update to the second.
struct InstalledFirst {
  ThrowawayHome home;
  PackedInstaller first{home.Path(), SixFiles(1), "one"};
  PackedInstaller second{home.Path(), SixFiles(2), "two"};
  std::filesystem::path program = home / "opt";
  bool ok = first.Ok() && second.Ok() && !Install(first, {program, {}}).has_value();
};

TEST(StagedInstall, AnUpdateReplacesTheFilesAndLeavesOthersAlone) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const PackedInstaller& second = installed.second;
  const std::filesystem::path& program = installed.program;
  test::WriteFileBytes(program / "UserTypes.txt", "mine");
  // A program file made read-only is replaced all the same.
  ASSERT_EQ(chmod((program / "TARUVO.HTM").c_str(), 0444), 0);
  ASSERT_EQ(Install(second, {program, {}}), std::nullopt);
  ExpectFiles(program, SixFiles(2));
  EXPECT_EQ(test::ReadFileBytes(program / "UserTypes.txt"), "mine");
  EXPECT_TRUE(WorkFoldersIn(program).empty());
}

// A hook that fails the n-th call of one step.
InstallStepHook FailAt(std::string step, int nth) {
  return [step, nth, calls = 0](std::string_view asked) mutable { return asked != step || ++calls != nth; };
}

TEST(StagedInstall, AFailureAtAnyStepOfAnUpdateLeavesEveryOldFileIntact) {
  struct Case {
    const char* step;
    int nth;
    std::u16string_view messageStart;
  };
  const Case cases[] = {
      {"extract", 1, kMsgCannotCreateTemporary},
      {"extract file", 4, kMsgCannotCreateTemporary},
      {"keep", 1, u"ファイルのコピーに失敗しました("},
      {"replace", 1, u"ファイルのコピーに失敗しました("},
      {"replace", 4, u"ファイルのコピーに失敗しました("},
      {"replace", 6, u"ファイルのコピーに失敗しました("},
      {"commit", 1, u"ファイルのコピーに失敗しました("},
  };
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const PackedInstaller& second = installed.second;
  const std::filesystem::path& program = installed.program;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " #" + std::to_string(c.nth));
    const std::optional<std::u16string> failure = Install(second, {program, {}}, FailAt(c.step, c.nth));
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->starts_with(c.messageStart));
    ExpectFiles(program, SixFiles(1));
    EXPECT_TRUE(WorkFoldersIn(program).empty());
  }
}

TEST(StagedInstall, AFailedNewInstallationRemovesTheFoldersItMade) {
  ThrowawayHome home;
  const PackedInstaller installer(home.Path(), SixFiles());
  ASSERT_TRUE(installer.Ok());
  const InstallTarget target{home / ".local/opt/taruvo", home / "Taruvo"};
  for (const char* step : {"extract file", "replace"}) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(Install(installer, target, FailAt(step, 3)).has_value());
    EXPECT_FALSE(std::filesystem::exists(home / ".local"));
    EXPECT_FALSE(std::filesystem::exists(target.newDataFolder));
  }
}

// An update into program in a child killed at the step-th call of the hook;
// the child's end (minus the signal).
int UpdateKilledAt(const PackedInstaller& installer, const std::filesystem::path& program, int step) {
  return test::RunInChild([&] {
    test::ChooseKillStep(step);
    (void)Install(installer, {program, {}}, [](std::string_view asked) {
      test::KillAtChosenStep(std::string(asked).c_str());
      return true;
    });
    return 0;
  });
}

TEST(StagedInstall, AnUpdateKilledMidwayIsUndoneByTheNextRun) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const PackedInstaller& first = installed.first;
  const PackedInstaller& second = installed.second;
  const std::filesystem::path& program = installed.program;
  // Hook calls: extract, 6 files, keep, 6 replaces, commit.
  for (int step = 1; step <= 15; ++step) {
    SCOPED_TRACE("killed at hook call " + std::to_string(step));
    std::filesystem::remove_all(program);
    ASSERT_EQ(Install(first, {program, {}}), std::nullopt);
    ASSERT_EQ(UpdateKilledAt(second, program, step), -SIGKILL);
    const UniqueFd folder(open(program.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    RecoverInterruptedUpdates(folder.Get());
    ExpectFiles(program, SixFiles(1));
    EXPECT_TRUE(WorkFoldersIn(program).empty());
  }
  // The next installation itself recovers first, then installs.
  ASSERT_EQ(UpdateKilledAt(second, program, 12), -SIGKILL);
  ASSERT_EQ(Install(second, {program, {}}), std::nullopt);
  ExpectFiles(program, SixFiles(2));
  EXPECT_TRUE(WorkFoldersIn(program).empty());
}

TEST(StagedInstall, AFolderNamedLikeAPayloadFileStopsTheUpdateWithNothingChanged) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const PackedInstaller& second = installed.second;
  const std::filesystem::path& program = installed.program;
  std::filesystem::remove(program / "説明書.txt");
  std::filesystem::create_directory(program / "説明書.txt");
  const std::optional<std::u16string> failure = Install(second, {program, {}});
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, FormatSetupText(kMsgFolderInTheWay, 0, WideFromPath(program / "説明書.txt")));
  std::vector<SourceFile> old = SixFiles(1);
  old.pop_back();
  ExpectFiles(program, old);
  EXPECT_TRUE(std::filesystem::is_directory(program / "説明書.txt"));
  EXPECT_TRUE(WorkFoldersIn(program).empty());
}

TEST(StagedInstall, ADamagedPayloadFailsWithItsMessageAndLeavesNothing) {
  struct Case {
    const char* name;
    size_t offsetFromBase;  // 0: the byte before the end byte
    char value;
    std::u16string_view message;
  };
  const Case cases[] = {
      {"a CRC error in the last file", 0, 'X', kMsgExtractionError},
      {"a file count of 7 for 6 entries", 40, 7, kMsgCannotCreateTemporary},
      {"a file count of 5 for 6 entries", 40, 5, kMsgCannotCreateTemporary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThrowawayHome home;
    const PackedInstaller packed(home.Path(), SixFiles());
    ASSERT_TRUE(packed.Ok());
    std::string bytes = test::ReadFileBytes(packed.Path());
    const uint64_t base = packed.Found().base;
    const size_t at = c.offsetFromBase != 0 ? base + c.offsetFromBase
                                            : base + packed.Found().header.entryOffset + packed.Found().header.entrySize - 2;
    bytes[at] = c.value;
    test::WriteFileBytes(home / "damaged", bytes);
    SetupPayload damaged;
    ASSERT_EQ(damaged.Locate(home / "damaged"), kPayloadFound);
    StagedInstall install(damaged.Source(), damaged.Found(), {home / ".local/opt/taruvo", home / "Taruvo"});
    EXPECT_EQ(install.Run(), std::optional<std::u16string>(c.message));
    EXPECT_FALSE(std::filesystem::exists(home / ".local"));
    EXPECT_FALSE(std::filesystem::exists(home / "Taruvo"));
  }
}

TEST(StagedInstall, UnwritableAndLoopingTargetsAreReportedWithAMessage) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const ThrowawayHome& home = installed.home;
  const PackedInstaller& second = installed.second;
  const std::filesystem::path& program = installed.program;
  std::filesystem::create_directory_symlink(home / "loop", home / "loop");
  EXPECT_EQ(Install(second, {home / "loop", {}}), std::optional<std::u16string>(kMsgCannotCreateFolder));
  EXPECT_EQ(Install(second, {home / "loop/deeper", {}}), std::optional<std::u16string>(kMsgCannotCreateFolder));
  std::filesystem::create_directory(home / "locked");
  test::RunUnprivileged(home.Path(), [&] {
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    EXPECT_EQ(Install(second, {program, {}}), std::optional<std::u16string>(kMsgCannotCreateTemporary));
    ExpectFiles(program, SixFiles(1));
    ASSERT_EQ(chmod((home / "locked").c_str(), 0555), 0);
    EXPECT_EQ(Install(second, {home / "locked/opt", home / "locked/Taruvo"}),
              std::optional<std::u16string>(kMsgCannotCreateFolder));
    EXPECT_EQ(Install(second, {home / "locked/opt", {}}), std::optional<std::u16string>(kMsgCannotCreateFolder));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  });
}

}  // namespace
}  // namespace taruvo
