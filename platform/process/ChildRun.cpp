// Running a program to its end by argument vector.
#include "platform/process/ChildRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/process/ProgramLaunch.h"

extern char** environ;

namespace taruvo {

namespace {

// An end is -1 while closed, so CloseRead and CloseWrite can run twice and the destructor tidies
// up on every early return of RunChild.
struct ChildPipe {
  int read = -1;
  int write = -1;
  bool Open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void CloseRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
  ~ChildPipe() {
    CloseRead();
    CloseWrite();
  }
};

// Reads what is there without blocking; false at the end of the pipe.
bool DrainChildPipe(int fd, std::string& into) {
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) {
      into.append(buffer.data(), static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return false;
    // EAGAIN means empty for now with a writer still there; after EINTR the next round reads
    // again. Other errors count as the end.
    return errno == EAGAIN || errno == EINTR;
  }
}

}  // namespace

ChildRunResult RunChild(const std::vector<std::string>& words, const ChildRunOptions& options) {
  ChildRunResult result;
  const std::string program = words.empty() ? std::string() : FindProgram(words[0]);
  if (program.empty()) {
    result.error = words.empty() ? "no program" : words[0] + ": not found";
    return result;
  }
  ChildPipe out, err, secret;
  if (!out.Open() || !err.Open() || (!options.secretInput.empty() && !secret.Open())) {
    result.error = std::strerror(errno);
    return result;
  }
  if (!options.secretInput.empty()) {
    // The secret fits the pipe's buffer; the child finds it complete.
    if (options.secretInput.size() > 16384 ||
        ::write(secret.write, options.secretInput.data(), options.secretInput.size()) !=
            static_cast<ssize_t>(options.secretInput.size())) {
      result.error = "the secret could not be handed over";
      return result;
    }
    // Closed before the spawn, so the child meets end of file right after the secret's last byte.
    secret.CloseWrite();
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  if (secret.read >= 0) posix_spawn_file_actions_adddup2(&actions, secret.read, 3);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, the reads could never report end of file, even with the
  // child gone.
  out.CloseWrite();
  err.CloseWrite();
  secret.CloseRead();
  if (spawned != 0) {
    result.error = program + ": " + std::strerror(spawned);
    return result;
  }
  result.started = true;
  ::fcntl(out.read, F_SETFL, O_NONBLOCK);
  ::fcntl(err.read, F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
  bool outOpen = true, errOpen = true, exited = false;
  int status = 0;
  int signalled = 0;  // 0 none yet, then SIGTERM, then SIGKILL
  auto lastSignal = std::chrono::steady_clock::now();
  while (!exited) {
    // poll skips a negative descriptor, so a finished pipe no longer wakes it; with both finished
    // it is a plain 100 ms pause before the next waitpid.
    std::array<pollfd, 2> fds{pollfd{outOpen ? out.read : -1, POLLIN, 0}, pollfd{errOpen ? err.read : -1, POLLIN, 0}};
    (void)::poll(fds.data(), fds.size(), 100);
    if (outOpen) outOpen = DrainChildPipe(out.read, result.output);
    if (errOpen) errOpen = DrainChildPipe(err.read, result.errors);
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      exited = true;
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    // stop and the deadline are looked at only until the first signal. With a 60 s limit, SIGTERM
    // goes out at about 60 s and SIGKILL after 62 s if the child is still running.
    if (signalled == 0) {
      if (options.stop && options.stop()) result.stopped = true;
      if (now >= deadline) result.timedOut = true;
      if (result.stopped || result.timedOut) {
        ::kill(pid, SIGTERM);
        signalled = SIGTERM;
        lastSignal = now;
      }
    } else if (signalled == SIGTERM && now - lastSignal > std::chrono::seconds(2)) {
      ::kill(pid, SIGKILL);
      signalled = SIGKILL;
    }
  }
  // Output written between the last drain and the exit is still in the pipe. This takes what is
  // there without waiting for end of file, which a grandchild holding the pipe could put off.
  if (outOpen) (void)DrainChildPipe(out.read, result.output);
  if (errOpen) (void)DrainChildPipe(err.read, result.errors);
  // A child that handles SIGTERM and exits with 0 still leaves exitStatus at -1.
  if (signalled == 0 && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

}  // namespace taruvo
