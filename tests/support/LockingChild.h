// A second process holding a data folder's EXCL.DAT as a running program
// does (an exclusive flock), until the object goes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace taruvo::test {

class LockingChild {
 public:
  explicit LockingChild(const std::filesystem::path& file) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    m_pid = fork();
    if (m_pid == 0) {
      const int fd = open(file.c_str(), O_RDONLY | O_CREAT, 0600);
      const bool locked = fd >= 0 && flock(fd, LOCK_EX) == 0;
      (void)!write(ready[1], locked ? "y" : "n", 1);
      for (;;) pause();
    }
    char answer = 0;
    EXPECT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    close(ready[0]);
    close(ready[1]);
  }
  ~LockingChild() {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }

 private:
  pid_t m_pid = -1;
};

}  // namespace taruvo::test
