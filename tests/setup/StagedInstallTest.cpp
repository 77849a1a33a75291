#include "setup/StagedInstall.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <csignal>
#include <random>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "platform/files/OpenedFolder.h"
#include "platform/text/WideText.h"
#include "setup/ExtractedFiles.h"
#include "setup/FolderSearch.h"
#include "setup/PayloadPacker.h"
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
  bool ok = first.Ok() && second.Ok() && !Install(first, {program, home / "Taruvo"}).has_value();
};

// Which generation of SixFiles the folder holds whole, byte for byte: 0
// when it holds a mix (or a file is missing).
int GenerationIn(const std::filesystem::path& folder) {
  for (const int generation : {1, 2}) {
    bool whole = true;
    for (const SourceFile& file : SixFiles(generation)) {
      std::error_code error;
      whole = whole && std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / file.name, error)) &&
              test::ReadFileBytes(folder / file.name) == file.bytes;
    }
    if (whole) return generation;
  }
  return 0;
}

// What a user keeps in a program folder that no payload holds: a file, a
// folder with a file, a link.
void AddUserFiles(const std::filesystem::path& program) {
  test::WriteFileBytes(program / "UserTypes.txt", "mine");
  std::filesystem::create_directories(program / "plugins/deep");
  test::WriteFileBytes(program / "plugins/deep/x.txt", "x");
  std::filesystem::create_symlink("UserTypes.txt", program / "types-link");
}

void ExpectUserFiles(const std::filesystem::path& program) {
  EXPECT_EQ(test::ReadFileBytes(program / "UserTypes.txt"), "mine");
  EXPECT_EQ(test::ReadFileBytes(program / "plugins/deep/x.txt"), "x");
  std::error_code error;
  EXPECT_EQ(std::filesystem::read_symlink(program / "types-link", error), "UserTypes.txt");
}

TEST(StagedInstall, AnUpdateReplacesTheFilesAndLeavesOthersAlone) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const PackedInstaller& second = installed.second;
  const std::filesystem::path& program = installed.program;
  AddUserFiles(program);
  // A program file made read-only is replaced all the same.
  ASSERT_EQ(chmod((program / "TARUVO.HTM").c_str(), 0444), 0);
  ASSERT_EQ(chmod(program.c_str(), 0750), 0);
  ASSERT_EQ(Install(second, {program, {}}), std::nullopt);
  ExpectFiles(program, SixFiles(2));
  ExpectUserFiles(program);
  struct stat info {};
  ASSERT_EQ(stat(program.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u) << "the new folder keeps the old one's mode";
  EXPECT_TRUE(WorkFoldersIn(program).empty());
  EXPECT_TRUE(WorkFoldersIn(installed.home.Path()).empty());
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
      {"keep file", 2, u"ファイルのコピーに失敗しました("},
      {"exchange", 1, u"ファイルのコピーに失敗しました("},
  };
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const PackedInstaller& second = installed.second;
  const std::filesystem::path& program = installed.program;
  AddUserFiles(program);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " #" + std::to_string(c.nth));
    const std::optional<std::u16string> failure = Install(second, {program, {}}, FailAt(c.step, c.nth));
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->starts_with(c.messageStart));
    ExpectFiles(program, SixFiles(1));
    ExpectUserFiles(program);
    EXPECT_TRUE(WorkFoldersIn(program).empty());
    EXPECT_TRUE(WorkFoldersIn(installed.home.Path()).empty());
  }
}

TEST(StagedInstall, AFileMadeInTheOldFolderDuringTheUpdateIsNotLost) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const std::filesystem::path& program = installed.program;
  AddUserFiles(program);
  // Another program writes into the old folder after the new one was made.
  const auto writeLate = [&](std::string_view step) {
    if (step == "exchange") {
      test::WriteFileBytes(program / "late.txt", "late");
      test::WriteFileBytes(program / "plugins/late.txt", "late too");
    }
    return true;
  };
  ASSERT_EQ(Install(installed.second, {program, {}}, writeLate), std::nullopt);
  ExpectFiles(program, SixFiles(2));
  ExpectUserFiles(program);
  EXPECT_EQ(test::ReadFileBytes(program / "late.txt"), "late");
  EXPECT_EQ(test::ReadFileBytes(program / "plugins/late.txt"), "late too");
  EXPECT_TRUE(WorkFoldersIn(installed.home.Path()).empty());
}

TEST(StagedInstall, AFolderSharedWithManyOtherFilesIsUpdatedFileByFile) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const std::filesystem::path& program = installed.program;
  for (int i = 0; i < 4100; ++i) test::WriteFileBytes(program / ("other" + std::to_string(i)), "");
  std::set<std::string> steps;
  ASSERT_EQ(Install(installed.second, {program, {}}, [&](std::string_view step) {
              steps.insert(std::string(step));
              return true;
            }),
            std::nullopt);
  EXPECT_TRUE(steps.contains("replace"));
  EXPECT_FALSE(steps.contains("exchange"));
  ExpectFiles(program, SixFiles(2));
  EXPECT_TRUE(std::filesystem::exists(program / "other4099"));
  EXPECT_TRUE(WorkFoldersIn(program).empty());
  EXPECT_TRUE(WorkFoldersIn(installed.home.Path()).empty());
}

int UpdateKilledAt(const PackedInstaller& installer, const std::filesystem::path& program, int step,
                   std::string_view namedStep = {});

// A file-by-file update (a program folder of more than 4,096 entries)
// killed between two of its renames leaves old and new files mixed with
// the list; what the next start of the program does (undoing cut-off
// updates) brings back the old files whole. While an update runs, that
// same undoing leaves its work folders alone.
TEST(StagedInstall, AFileByFileUpdateKilledBetweenRenamesIsUndoneAtTheNextStartButNotWhileItRuns) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const std::filesystem::path& program = installed.program;
  for (int i = 0; i < 4100; ++i) test::WriteFileBytes(program / ("other" + std::to_string(i)), "");
  const auto undo = [&] {
    const UniqueFd folder(open(program.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return RecoverInterruptedUpdates(folder.Get());
  };
  for (int nth = 2; nth <= 5; ++nth) {
    SCOPED_TRACE("killed before rename " + std::to_string(nth));
    const int killed = test::RunInChild([&] {
      (void)Install(installed.second, {program, {}}, [nth, calls = 0](std::string_view step) mutable {
        if (step == "replace" && ++calls == nth) ::raise(SIGKILL);
        return true;
      });
      return 0;
    });
    ASSERT_EQ(killed, -SIGKILL);
    EXPECT_EQ(GenerationIn(program), 0) << "old and new files mixed";
    EXPECT_EQ(undo(), 0u);
    EXPECT_EQ(GenerationIn(program), 1);
    EXPECT_TRUE(WorkFoldersIn(program).empty());
  }
  // The same undoing from another process while the update is at its
  // renames changes nothing of it.
  size_t left = 0;
  ASSERT_EQ(Install(installed.second, {program, {}}, [&, calls = 0](std::string_view step) mutable {
              if (step == "replace" && ++calls == 3) {
                left = static_cast<size_t>(test::RunInChild([&] { return static_cast<int>(undo()); }));
              }
              return true;
            }),
            std::nullopt);
  EXPECT_EQ(left, 1u) << "the running update's list was left to it";
  ExpectFiles(program, SixFiles(2));
  EXPECT_TRUE(WorkFoldersIn(program).empty());
}

// An entry larger than the free space of the folder is refused as a lack
// of space, not as a folder that cannot be written.
TEST(StagedInstall, AnEntryLargerThanTheFreeSpaceIsToldAsNotEnoughSpace) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  StagedInstall install(installed.second.Source(), installed.second.Found(), {installed.program, {}});
  install.SetFreeSpace([] { return uint64_t{3}; });
  EXPECT_EQ(install.Run(), std::optional<std::u16string>(kMsgNotEnoughSpace));
  ExpectFiles(installed.program, SixFiles(1));
  EXPECT_TRUE(WorkFoldersIn(installed.program).empty());
  EXPECT_TRUE(WorkFoldersIn(installed.home.Path()).empty());
}

// Where the program folder's parent cannot be written, no new folder can be
// made beside it: the files are replaced one by one, undone on failure.
TEST(StagedInstall, WithoutAWritableParentAnUpdateGoesFileByFileAndAFailureIsUndone) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  const PackedInstaller& second = installed.second;
  const std::filesystem::path parent = installed.home / "locked";
  const std::filesystem::path program = parent / "opt";
  std::filesystem::create_directories(parent);
  std::filesystem::rename(installed.program, program);
  AddUserFiles(program);
  test::RunUnprivileged(installed.home.Path(), [&] {
    ASSERT_EQ(chmod(parent.c_str(), 0555), 0);
    for (const auto& [step, nth] : std::vector<std::pair<const char*, int>>{{"replace", 1}, {"replace", 4}, {"replace", 6}, {"commit", 1}}) {
      SCOPED_TRACE(std::string(step) + " #" + std::to_string(nth));
      const std::optional<std::u16string> failure = Install(second, {program, {}}, FailAt(step, nth));
      ASSERT_TRUE(failure.has_value());
      EXPECT_TRUE(failure->starts_with(u"ファイルのコピーに失敗しました("));
      ExpectFiles(program, SixFiles(1));
      EXPECT_TRUE(WorkFoldersIn(program).empty());
    }
    // Killed at any step, the folder is whole, or it holds the list of the
    // update in progress, from which the program refuses to start.
    int status = -SIGKILL;
    for (int step = 1; status == -SIGKILL; ++step) {
      SCOPED_TRACE("killed at hook call " + std::to_string(step));
      ASSERT_LT(step, 100);
      ASSERT_EQ(Install(installed.first, {program, {}}), std::nullopt);
      status = UpdateKilledAt(second, program, step);
      bool listed = false;
      for (const std::string& name : WorkFoldersIn(program)) {
        listed = listed || std::filesystem::exists(program / name / kUpdateJournalName);
      }
      EXPECT_TRUE(GenerationIn(program) != 0 || listed) << "a mix of old and new files without the list";
    }
    EXPECT_EQ(status, 0);
    // Killed midway, it is undone by the next run, which then goes on.
    const int killed = test::RunInChild([&] {
      (void)Install(second, {program, {}}, [](std::string_view step) {
        if (step == "commit") ::raise(SIGKILL);
        return true;
      });
      return 0;
    });
    EXPECT_EQ(killed, -SIGKILL);
    EXPECT_EQ(GenerationIn(program), 2) << "every file renamed, the journal not yet dropped";
    EXPECT_FALSE(WorkFoldersIn(program).empty());
    ASSERT_EQ(Install(second, {program, {}}), std::nullopt);
    ExpectFiles(program, SixFiles(2));
    ExpectUserFiles(program);
    EXPECT_TRUE(WorkFoldersIn(program).empty());
    ASSERT_EQ(chmod(parent.c_str(), 0755), 0);
  });
}

TEST(StagedInstall, AFailedNewInstallationRemovesTheFoldersItMade) {
  ThrowawayHome home;
  const PackedInstaller installer(home.Path(), SixFiles());
  ASSERT_TRUE(installer.Ok());
  const InstallTarget target{home / ".local/opt/taruvo", home / "Taruvo"};
  for (const auto& [step, nth] : std::vector<std::pair<const char*, int>>{{"extract file", 3}, {"keep", 1}, {"exchange", 1}}) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(Install(installer, target, FailAt(step, nth)).has_value());
    EXPECT_FALSE(std::filesystem::exists(home / ".local"));
    EXPECT_FALSE(std::filesystem::exists(target.newDataFolder));
  }
}

// An update into program in a child killed at the step-th call of the hook
// (0: never), or at the first call of the named step; the child's end
// (minus the signal), 0 when the update succeeded.
int UpdateKilledAt(const PackedInstaller& installer, const std::filesystem::path& program, int step,
                   std::string_view namedStep) {
  return test::RunInChild([&] {
    test::ChooseKillStep(step);
    const std::optional<std::u16string> failure = Install(installer, {program, {}}, [&](std::string_view asked) {
      if (asked == namedStep) ::raise(SIGKILL);
      test::KillAtChosenStep(std::string(asked).c_str());
      return true;
    });
    return failure ? 1 : 0;
  });
}

// The program folder after a kill: one generation whole, the user's files
// kept, and the search over the home folder offers it and no work folder.
void ExpectOldOrNew(const InstalledFirst& installed) {
  EXPECT_NE(GenerationIn(installed.program), 0) << "a mix of old and new files";
  ExpectUserFiles(installed.program);
  FolderSearch search;
  search.Seed({installed.home.Path()});
  while (search.Step() == FolderSearch::State::Running) {
  }
  // The installers' payload folders hold the program too.
  EXPECT_EQ(search.Finds(), (std::set<std::string>{installed.program.string(), (installed.home / "one").string(),
                                                   (installed.home / "two").string()}));
}

// After a kill, the next run goes on to the new files and leaves no work
// folder anywhere.
void ExpectTheNextRunCompletes(const InstalledFirst& installed) {
  ASSERT_EQ(Install(installed.second, {installed.program, {}}), std::nullopt);
  ExpectFiles(installed.program, SixFiles(2));
  ExpectUserFiles(installed.program);
  EXPECT_TRUE(WorkFoldersIn(installed.program).empty());
  EXPECT_TRUE(WorkFoldersIn(installed.home.Path()).empty());
}

void ReinstallFirst(const InstalledFirst& installed) {
  std::filesystem::remove_all(installed.program);
  ASSERT_EQ(Install(installed.first, {installed.program, installed.home / "Data"}), std::nullopt);
  std::filesystem::remove(installed.home / "Data");
  AddUserFiles(installed.program);
}

TEST(StagedInstall, AnUpdateKilledAtEveryStepLeavesTheOldFilesOrTheNewOnes) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  std::set<int> generations;
  // Every hook call in turn, until the update runs to its end unkilled.
  int status = -SIGKILL;
  for (int step = 1; status == -SIGKILL; ++step) {
    SCOPED_TRACE("killed at hook call " + std::to_string(step));
    ASSERT_LT(step, 100);
    ReinstallFirst(installed);
    status = UpdateKilledAt(installed.second, installed.program, step);
    ExpectOldOrNew(installed);
    generations.insert(GenerationIn(installed.program));
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(generations, (std::set<int>{1, 2})) << "kills before and after the switch";
  // Killed after the switch, before the old folder was removed.
  ReinstallFirst(installed);
  ASSERT_EQ(UpdateKilledAt(installed.second, installed.program, 0, "clean"), -SIGKILL);
  EXPECT_FALSE(WorkFoldersIn(installed.home.Path()).empty());
  ExpectOldOrNew(installed);
  ExpectTheNextRunCompletes(installed);
  // Killed before it, with the new folder half made.
  ReinstallFirst(installed);
  ASSERT_EQ(UpdateKilledAt(installed.second, installed.program, 0, "keep file"), -SIGKILL);
  EXPECT_EQ(GenerationIn(installed.program), 1);
  ExpectTheNextRunCompletes(installed);
}

TEST(StagedInstall, AnUpdateKilledAtRandomMomentsLeavesTheOldFilesOrTheNewOnes) {
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  ReinstallFirst(installed);
  // How long an unkilled update takes here sets the range of the moments.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(UpdateKilledAt(installed.second, installed.program, 0), 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int64_t> moment(0, span.count() * 3 / 2);
  for (int round = 0; round < 30; ++round) {
    ReinstallFirst(installed);
    const pid_t child = fork();
    if (child == 0) _exit(Install(installed.second, {installed.program, {}}).has_value() ? 1 : 0);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    kill(child, SIGKILL);
    int ended = 0;
    ASSERT_EQ(waitpid(child, &ended, 0), child);
    EXPECT_TRUE(WIFSIGNALED(ended) || WEXITSTATUS(ended) == 0);
    ExpectOldOrNew(installed);
  }
  ExpectTheNextRunCompletes(installed);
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

// An installer image (a stub and the payload) of these files, in memory:
// names a file system could not hold can be packed this way.
std::string InstallerImage(const std::vector<SourceFile>& files) {
  std::string image(1000, 'S');
  std::vector<PackedFile> packed;
  for (const SourceFile& file : files) packed.push_back({file.name, file.bytes, 0});
  PackOptions options;
  options.version = u"2.10";
  EXPECT_TRUE(AppendPayload(image, packed, options));
  return image;
}

// The byte offset of the payload's header in an installer image.
uint64_t PayloadBase(const std::string& image) {
  return LocatePayloadIn(MemoryPayloadSource(image)).base;
}

TEST(StagedInstall, ADamagedPayloadFailsWithItsMessageAndLeavesNothing) {
  struct Case {
    const char* name;
    std::function<std::string()> damaged;
    std::u16string_view message;
  };
  const auto sixWith = [](auto change) {
    std::vector<SourceFile> files = SixFiles();
    change(files);
    return files;
  };
  const auto patched = [](std::vector<SourceFile> files, auto change) {
    std::string image = InstallerImage(files);
    change(image, PayloadBase(image));
    return image;
  };
  const Case cases[] = {
      {"a CRC error in the last file",
       [&] {
         return patched(SixFiles(), [](std::string& image, uint64_t base) {
           const LocatedPayload found = LocatePayloadIn(MemoryPayloadSource(image));
           image[base + found.header.entryOffset + found.header.entrySize - 2] ^= 1;
         });
       },
       kMsgExtractionError},
      {"a file count of 7 for 6 entries",
       [&] { return patched(SixFiles(), [](std::string& image, uint64_t base) { image[base + 40] = 7; }); },
       kMsgWrongFileCount},
      {"a file count of 5 for 6 entries",
       [&] { return patched(SixFiles(), [](std::string& image, uint64_t base) { image[base + 40] = 5; }); },
       kMsgWrongFileCount},
      {"a name twice",
       [&] {
         // Names are outside the CRCs: the icon's entry renamed like the
         // release notes (both ten bytes).
         return patched(SixFiles(), [](std::string& image, uint64_t base) {
           image.replace(image.find("taruvo.svg", base), 10, "TARUVO.HTM");
         });
       },
       kMsgExtractionError},
      {"a name longer than a Linux file name",
       [&] {
         return InstallerImage(sixWith([](std::vector<SourceFile>& files) {
           std::string name;
           for (int i = 0; i < 90; ++i) name += "説";  // 270 bytes, 90 units
           files.push_back({name, "x", {}});
         }));
       },
       kMsgExtractionError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThrowawayHome home;
    test::WriteFileBytes(home / "damaged", c.damaged());
    SetupPayload damaged;
    ASSERT_EQ(damaged.Locate(home / "damaged"), kPayloadFound);
    StagedInstall install(damaged.Source(), damaged.Found(), {home / ".local/opt/taruvo", home / "Taruvo"});
    EXPECT_EQ(install.Run(), std::optional<std::u16string>(c.message));
    EXPECT_FALSE(std::filesystem::exists(home / ".local"));
    EXPECT_FALSE(std::filesystem::exists(home / "Taruvo"));
  }
  // The same damage in an update leaves the installed files as they were.
  const InstalledFirst installed;
  ASSERT_TRUE(installed.ok);
  test::WriteFileBytes(installed.home / "damaged", cases[3].damaged());
  SetupPayload damaged;
  ASSERT_EQ(damaged.Locate(installed.home / "damaged"), kPayloadFound);
  EXPECT_EQ(StagedInstall(damaged.Source(), damaged.Found(), {installed.program, {}}).Run(),
            std::optional<std::u16string>(kMsgExtractionError));
  ExpectFiles(installed.program, SixFiles(1));
  EXPECT_TRUE(WorkFoldersIn(installed.home.Path()).empty());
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
    // Neither beside the program folder nor in it can a work folder be made.
    ASSERT_EQ(chmod(program.c_str(), 0555), 0);
    ASSERT_EQ(chmod(home.Path().c_str(), 0555), 0);
    EXPECT_EQ(Install(second, {program, {}}), std::optional<std::u16string>(kMsgCannotCreateTemporary));
    ExpectFiles(program, SixFiles(1));
    ASSERT_EQ(chmod(home.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod((home / "locked").c_str(), 0555), 0);
    EXPECT_EQ(Install(second, {home / "locked/opt", home / "locked/Taruvo"}),
              std::optional<std::u16string>(kMsgCannotCreateFolder));
    EXPECT_EQ(Install(second, {home / "locked/opt", {}}), std::optional<std::u16string>(kMsgCannotCreateFolder));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  });
}

}  // namespace
}  // namespace taruvo
