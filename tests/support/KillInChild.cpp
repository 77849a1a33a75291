// The counting kill hook and the fork of the crash tests.
#include "tests/support/KillInChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace taruvo::test {
namespace {

int g_killAt = 0;
int g_stepsSeen = 0;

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
