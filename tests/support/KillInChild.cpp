// The counting kill hook and the fork of the crash tests.
#include "tests/support/KillInChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

namespace taruvo::test {
namespace {

// The steps may be reached on several threads at once (a sort hands its
// destinations to threads of their own).
std::atomic<int> g_killAt{0};
std::atomic<int> g_stepsSeen{0};

}  // namespace

void ChooseKillStep(int n) {
  g_killAt = n;
  g_stepsSeen = 0;
}

void KillAtChosenStep(const char*) {
  if (++g_stepsSeen == g_killAt) ::raise(SIGKILL);
}

int RunInChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace taruvo::test
