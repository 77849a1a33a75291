// Running a check as nobody when the tests run as root.
#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace taruvo::test {

void RunUnprivileged(const std::filesystem::path& folder, const std::function<void()>& check) {
  if (::geteuid() != 0) {
    check();
    return;
  }
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no user nobody to drop to";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  // lchown changes a link itself and not its target, so a link in the folder cannot give away a
  // file outside.
  ASSERT_EQ(::lchown(folder.c_str(), uid, gid), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
  }
  // Output still buffered at the fork would be copied into the child and printed twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // setuid comes last: once the user is nobody, the process may no longer change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
      std::fprintf(stderr, "cannot drop to nobody\n");
      ::_exit(2);
    }
    check();
    // _exit flushes nothing, so the messages are written here. Failures recorded in the child stay
    // there; only its exit status reaches the parent.
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the check run as nobody failed (its messages are above)";
}

}  // namespace taruvo::test
