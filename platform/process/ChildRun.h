// Running another program to its end without a shell: an argument vector,
// its output collected, bounded by a time limit and by the caller's stop,
// and optionally a secret handed over on a pipe (file descriptor 3) so that
// it never shows in an argument list or a file.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace taruvo {

struct ChildRunResult {
  bool started = false;   // false: the program could not be started (see error)
  int exitStatus = -1;    // the exit status; -1 when it did not exit by itself
  bool timedOut = false;  // ended by the time limit
  bool stopped = false;   // ended because stop() said so
  std::string output;     // standard output
  std::string errors;     // standard error
  std::string error;      // why it could not be started
};

struct ChildRunOptions {
  std::chrono::milliseconds timeLimit{60'000};
  // Asked every 100 ms; true ends the child.
  std::function<bool()> stop;
  // Bytes the child reads from descriptor 3 ("/dev/fd/3"); none when empty.
  std::string secretInput;
};

// Runs words[0] (found on PATH) with words as its arguments and waits for it.
ChildRunResult RunChild(const std::vector<std::string>& words, const ChildRunOptions& options);

}  // namespace taruvo
