// The checks at the start of a run: the clock's year, ownership of the data
// folder through EXCL.DAT, paths relative to the data folder and the rewrite
// of stored paths after the folder moved.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "appcore/settings/SettingsFile.h"
#include "appcore/startup/ClockCheck.h"
#include "appcore/startup/StartupPaths.h"
#include "foundation/files/ExclusionFile.h"
#include "platform/text/WideText.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Builds a time in the machine's own time zone, so the year limits and dialog texts below hold
// wherever the tests run. The tm fields count years from 1900 and months from 0: March 2026 is
// stored as 126 and 2.
std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  // A negative value makes mktime work out itself whether daylight saving applies; 0 could shift a
  // summer date by an hour.
  fields.tm_isdst = -1;
  return std::mktime(&fields);
}

// Both limits are tested to the minute in local time: 1995-12-31 23:59 fails and one minute later
// passes, 2035-12-31 23:59 passes and one minute later fails.
TEST(ClockCheckTest, OnlyTheYears1996To2035Pass) {
  struct Case { const char* name; int year, month, day, hour, minute; bool usable; };
  constexpr Case kCases[] = {
      {"last minute of 1995", 1995, 12, 31, 23, 59, false},
      {"first minute of 1996", 1996, 1, 1, 0, 0, true},
      {"last minute of 2035", 2035, 12, 31, 23, 59, true},
      {"first minute of 2036", 2036, 1, 1, 0, 0, false},
      {"2047, a year the packed dates still hold", 2047, 6, 1, 12, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsClockUsable(LocalTime(c.year, c.month, c.day, c.hour, c.minute)), c.usable);
  }
}

// Only month and day go unpadded. Hour and minute keep two digits, so 9:05 appears as 09 and 05.
TEST(ClockCheckTest, DialogTextHasNoLeadingZerosInMonthAndDay) {
  EXPECT_EQ(ClockDialogText(LocalTime(2026, 3, 4, 9, 5)), u"2026年3月4日 09時05分");
  EXPECT_EQ(ClockDialogText(LocalTime(2026, 12, 31, 23, 59)), u"2026年12月31日 23時59分");
}

TEST(ExclusionFileTest, FirstOwnerCreatesTheFileAndAStaleOneDoesNotBlock) {
  test::TempDir data;
  {
    // The inner block ends the first owner's life before the next one tries, so the second Acquire
    // meets a leftover file that nobody holds.
    ExclusionFile first;
    ASSERT_EQ(first.Acquire(data.Path(), 1), ExclusionFile::Result::kOwner);
    EXPECT_TRUE(first.Created());
    EXPECT_EQ(test::ReadFileBytes(data / "EXCL.DAT"), "YES");
  }
  // The file stays after the owner: the next start opens it again.
  ExclusionFile next;
  EXPECT_EQ(next.Acquire(data.Path(), 1), ExclusionFile::Result::kOwner);
  // Created tells a file this object made from one it merely opened; Release below depends on that
  // difference and leaves the found file in place.
  EXPECT_FALSE(next.Created());
  next.Release(true);
  EXPECT_TRUE(fs::exists(data / "EXCL.DAT")) << "a file it did not create is kept";
}

// The owner has to be another live process, so a forked child takes the folder and reports over
// the ready pipe. The parent tries only after that byte has arrived, otherwise it could win the
// folder itself.
TEST(ExclusionFileTest, AFolderHeldByALiveProcessIsRefusedAfterEveryAttempt) {
  test::TempDir data;
  int ready[2];
  int finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ExclusionFile owner;
    const bool owned = owner.Acquire(data.Path(), 1) == ExclusionFile::Result::kOwner;
    char byte = owned ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    (void)!read(finish[0], &byte, 1);
    // _exit skips destructors, so the child's copy of data never cleans up the folder the parent
    // is still using.
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // The child sends n if it failed to become owner; going on then would test nothing. After its
  // byte it blocks in read on finish, keeping owner alive.
  ASSERT_EQ(byte, 'y');

  ExclusionFile second;
  int waits = 0;
  // The callback runs between attempts, not after the last one, so 4 attempts give 3 waits.
  EXPECT_EQ(second.Acquire(data.Path(), 4, [&waits] { ++waits; }), ExclusionFile::Result::kHeld);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(second.FailureMessage(ExclusionFile::Result::kHeld), kAlreadyRunningMessage);

  // Once the owner ends, even by SIGKILL, the folder is free.
  kill(child, SIGKILL);
  int status = 0;
  // kill only sends the signal. Waiting here makes sure the child has ended and its descriptors
  // are closed before the folder is tried again.
  waitpid(child, &status, 0);
  // The object that was refused can be used again for a new attempt.
  EXPECT_EQ(second.Acquire(data.Path(), 1), ExclusionFile::Result::kOwner);
  for (int fd : {ready[0], ready[1], finish[0], finish[1]}) close(fd);
}

TEST(ExclusionFileTest, ALinkOrAFolderInItsPlaceIsAFailureNotOwnership) {
  test::TempDir data;
  test::TempDir elsewhere;
  // The link's target does not exist, so an open that followed the link could create a file
  // outside the data folder. The check on target below shows that this does not happen.
  fs::create_symlink(elsewhere / "target", data / "EXCL.DAT");
  ExclusionFile viaLink;
  const ExclusionFile::Result result = viaLink.Acquire(data.Path(), 1);
  EXPECT_EQ(result, ExclusionFile::Result::kFailed);
  EXPECT_FALSE(fs::exists(elsewhere / "target"));
  EXPECT_EQ(viaLink.FailureMessage(result), Utf8ToUtf16((data / "EXCL.DAT").string()) + u" ファイルを開けません。");

  fs::remove(data / "EXCL.DAT");
  fs::create_directory(data / "EXCL.DAT");
  ExclusionFile onFolder;
  EXPECT_EQ(onFolder.Acquire(data.Path(), 1), ExclusionFile::Result::kFailed);
}

// Only a leading slash makes a path absolute. Everything else is joined to the data folder
// unchanged, including names that would be a drive or a subfolder on Windows.
TEST(StartupPathsTest, RelativePathsStayInsideTheDataFolder) {
  struct Case { const char* name; std::u16string_view path; std::u16string_view expected; };
  constexpr Case kCases[] = {
      {"bare name", u"x.wav", u"/data/x.wav"},
      {"relative with a folder", u"sub/x", u"/data/sub/x"},
      {"absolute", u"/other/x.wav", u"/other/x.wav"},
      {"a colon is no drive", u"c:x", u"/data/c:x"},
      {"a backslash is a name character", u"sub\\x", u"/data/sub\\x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeAbsolutePath(u"/data", c.path), c.expected);
  }
}

TEST(StartupPathsTest, MovedFolderRewritesOnlyAtComponentBoundaries) {
  EXPECT_FALSE(DataFolderMoved(u"", u"/new/Mail"));
  // A trailing slash alone is no move, and an empty stored folder, as above, gives nothing to
  // compare with.
  EXPECT_FALSE(DataFolderMoved(u"/new/Mail/", u"/new/Mail"));
  EXPECT_TRUE(DataFolderMoved(u"/old/Mail", u"/new/Mail"));

  AppSettings settings;
  ResetSettings(settings);
  settings.WaveFileAPEnd = u"/old/Mail/sounds/end.wav";
  settings.WaveFileWindowSwitch = u"/old/Mailbox/switch.wav";  // another folder sharing the start
  settings.WaveFileNoMoreArticle = u"/elsewhere/old/Mail/none.wav";
  // The command line holds the folder twice, once inside quotes and once after a space, and both
  // places must change while the quotes and %1 stay.
  settings.EditorCommandLine = u"\"/old/Mail/bin/my editor\" --dir /old/Mail/edit %1";
  std::u16string relocatedFrom, relocatedTo;
  const int changed = RewriteMovedDataFolder(settings, u"/old/Mail/", u"/new/Mail",
                                             [&](std::u16string_view from, std::u16string_view to) {
                                               // The arguments are views, so they are copied into
                                               // strings that can be checked after the call.
                                               relocatedFrom = from;
                                               relocatedTo = to;
                                             });
  // Settings are counted, not replacements: the command line has two and adds one.
  // WaveFileWindowSwitch is not counted, because its match would end in the middle of the name
  // Mailbox.
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(settings.WaveFileAPEnd, u"/new/Mail/sounds/end.wav");
  EXPECT_EQ(settings.WaveFileWindowSwitch, u"/old/Mailbox/switch.wav");
  EXPECT_EQ(settings.WaveFileNoMoreArticle, u"/elsewhere/new/Mail/none.wav");
  EXPECT_EQ(settings.EditorCommandLine, u"\"/new/Mail/bin/my editor\" --dir /new/Mail/edit %1");
  // The old folder was passed with a trailing slash, but the callback receives it without one.
  EXPECT_EQ(relocatedFrom, u"/old/Mail");
  EXPECT_EQ(relocatedTo, u"/new/Mail");
}

}  // namespace
}  // namespace taruvo
