/*
 * Checks that one data folder gets one name however it is spelled, and that a lock file lets in
 * one owner at a time. A path is made canonical, turned into a digest, and the digest becomes part
 * of the lock and socket file names. The lock tests use a forked child and change XDG_RUNTIME_DIR,
 * so the order of their steps matters.
 */
#include "appcore/instance/FolderIdentity.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "appcore/instance/InstanceLock.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(FolderIdentityTest, DigestMatchesReferenceVectors) {
  // Computed by an independent bitwise CRC-64 (reflected 0x95AC9329AC4BC9B5,
  // start all ones) over UTF-16LE texts, each with its NUL.
  struct Case {
    std::u16string_view first;
    std::u16string_view second;
    const char* digest;
  };
  const Case cases[] = {
      {u"", u"", "9d683a10b3a5afdb"},
      {u"", u"/home/user/TaruvoData", "ca21a8731a2ef2ed"},
      {u"", u"/home/user/taruvodata", "d031ddce0dc00489"},
      {u"/usr/bin/taruvo", u"/home/user/TaruvoData", "3e5029292a78cc1b"},
      {u"", u"/データ/メール", "4561046e30268516"},
      {u"", u"/x/\U0001F600", "58864b11fcf95af6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderIdentityDigest(c.first, c.second), c.digest);
  }
  // A data folder alone has the same digest as the pair of an empty first text and that folder, as
  // the fifth row of the table shows.
  EXPECT_EQ(DataFolderDigest("/データ/メール"), "4561046e30268516");
  // A byte that is not UTF-8 stands for itself (U+DC00 + byte).
  EXPECT_EQ(PathDigestText("/a/\xFF"), u"/a/\xDCFF");
  EXPECT_EQ(DataFolderDigest("/a/\xFF"), "0850422e57139e22");
  // The two bytes become U+DCFF and U+DCFE. A shared replacement character would give both folders
  // one name.
  EXPECT_NE(DataFolderDigest("/a/\xFF"), DataFolderDigest("/a/\xFE"));
}

TEST(FolderIdentityTest, SpellingsOfOneFolderMeet) {
  const test::TempDir temp;
  const std::filesystem::path real = temp / "Mail Data";
  std::filesystem::create_directories(real / "sub");
  std::filesystem::create_directory_symlink(real, temp / "link");

  const std::filesystem::path canonical = CanonicalFolder(real);
  // Trailing slashes, a symbolic link, and dot steps before and after that link all have to end at
  // the same canonical path.
  const std::filesystem::path spellings[] = {
      real, real.string() + "/", real.string() + "//", temp / "link", (temp / "link").string() + "/",
      real / "sub" / "..", real / "." , temp / "link" / "sub" / ".."};
  for (const auto& spelling : spellings) {
    SCOPED_TRACE(spelling.string());
    EXPECT_EQ(CanonicalFolder(spelling), canonical);
    EXPECT_EQ(DataFolderDigest(CanonicalFolder(spelling)), DataFolderDigest(canonical));
  }
  // A folder not made yet is named as written, without its trailing slash.
  EXPECT_EQ(CanonicalFolder(temp / "link" / "new" / ""), canonical / "new");

  // Different folders, also ones differing only in case, get different names.
  std::set<std::string> digests;
  // These paths go to the digest without CanonicalFolder, so they need not exist.
  for (const char* name : {"Mail Data", "mail data", "Mail Data2", "sub"}) digests.insert(DataFolderDigest(temp / name));
  EXPECT_EQ(digests.size(), 4u);
  EXPECT_NE(RegistrationDigest("/usr/bin/taruvo", canonical), RegistrationDigest("/opt/taruvo", canonical));
  // A registration also covers the program's path, so it never shares a digest with the bare
  // folder here.
  EXPECT_NE(RegistrationDigest("/usr/bin/taruvo", canonical), DataFolderDigest(canonical));
}

TEST(InstanceLockTest, OneOwnerAndNoneLeftByAKilledOne) {
  const test::TempDir temp;
  const std::filesystem::path lockFile = temp / "taruvo-x.lock";

  InstanceLock first;
  ASSERT_EQ(first.TryAcquire(lockFile), InstanceLock::Result::kOwner);
  // Both locks live in one process and still exclude each other. Plain POSIX record locks belong
  // to the process and would not do this by themselves.
  InstanceLock second;
  EXPECT_EQ(second.TryAcquire(lockFile), InstanceLock::Result::kHeld);
  first.Release();
  ASSERT_EQ(second.TryAcquire(lockFile), InstanceLock::Result::kOwner);
  second.Release();

  // The pipe makes the parent wait until the child has tried the lock; without it the parent could
  // get there first.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock owner;
    // The child reports through the pipe as 'o' or 'x', and the parent does the checking.
    const char result = owner.TryAcquire(lockFile) == InstanceLock::Result::kOwner ? 'o' : 'x';
    (void)!write(ready[1], &result, 1);
    // The child keeps the lock until SIGKILL ends it, so no destructor or Release gets to run.
    pause();
    _exit(0);
  }
  char result = 0;
  ASSERT_EQ(read(ready[0], &result, 1), 1);
  EXPECT_EQ(result, 'o');
  EXPECT_EQ(first.TryAcquire(lockFile), InstanceLock::Result::kHeld);
  kill(child, SIGKILL);
  int status = 0;
  // kill only sends the signal. The child must have ended before the next attempt, or the lock
  // could still be held.
  waitpid(child, &status, 0);
  EXPECT_EQ(first.TryAcquire(lockFile), InstanceLock::Result::kOwner);
  close(ready[0]);
  close(ready[1]);

  // A planted symbolic link is never followed.
  std::filesystem::create_symlink(temp / "elsewhere", temp / "planted.lock");
  InstanceLock planted;
  EXPECT_EQ(planted.TryAcquire(temp / "planted.lock"), InstanceLock::Result::kFailed);
  // The link's target does not exist, so creating a file through the link would make it appear
  // here.
  EXPECT_FALSE(std::filesystem::exists(temp / "elsewhere"));
}

TEST(InstanceLockTest, RuntimeFolderMustBePrivate) {
  const test::TempDir temp;
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards that
  // pointer only tells whether the variable was set.
  const std::string restore = saved ? saved : "";
  std::filesystem::permissions(temp.Path(), std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
  EXPECT_EQ(InstanceRuntimeFolder(), temp.Path());
  // This turns mode 0700 into 0705, and the folder accepted a moment ago has to be passed over for
  // another one.
  std::filesystem::permissions(temp.Path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  const auto fallback = InstanceRuntimeFolder();
  ASSERT_TRUE(fallback);
  EXPECT_NE(*fallback, temp.Path());
  // The mask keeps the special bits too, so the fallback must be exactly 0700.
  EXPECT_EQ(std::filesystem::status(*fallback).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  if (saved) setenv("XDG_RUNTIME_DIR", restore.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");

  const InstancePaths paths = InstancePathsFor("/run/user/1000", "0123456789abcdef");
  EXPECT_EQ(paths.lockFile, "/run/user/1000/taruvo-0123456789abcdef.lock");
  EXPECT_EQ(paths.socketFile, "/run/user/1000/taruvo-0123456789abcdef.sock");
}

}  // namespace
}  // namespace taruvo
