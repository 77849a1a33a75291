// Small helpers the benchmark programs share: wall-clock seconds, sizes
// taken from the environment, and glibc's iconv as the peer converter.
#pragma once

#include <fcntl.h>
#include <iconv.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codec/filter/CNewLineFilter.h"

extern char** environ;

namespace taruvo::bench {

inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The positive number in the environment variable, else fallback.
inline long EnvNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  const long number = value != nullptr ? std::atol(value) : 0;
  return number > 0 ? number : fallback;
}

// The process's CPU time in seconds: a ratio of two runs measured in it is
// not blurred by other work on the machine.
inline double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Keeps this process, and the peers it starts, on the processor it runs on:
// left to the scheduler, a peer starts on an idle processor while the
// benchmark stays where it is, which on a shared machine may be the twin of
// a busy core, so that one side of a ratio runs slower than the other.
inline void StayOnThisProcessor() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  (void)sched_setaffinity(0, sizeof(one), &one);
}

// The 1x number of lines of a benchmark that compares 1x with 10x
// (TARUVO_BENCH_LINES, default 10,000).
inline size_t BaseLines() { return static_cast<size_t>(EnvNumber("TARUVO_BENCH_LINES", 10000)); }

// Seconds that `cat path > /dev/null` takes (the peer of reading a file
// once); -1 when cat cannot be started.
inline double CatSeconds(const std::filesystem::path& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string file = path.string();
  char* argv[] = {const_cast<char*>("cat"), const_cast<char*>(file.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return Seconds(start);
}

// Seconds that a peer program takes, run with an argument list (never a
// shell) and its output thrown away; -1 when it cannot be started. status,
// when given, gets its wait status.
inline double SpawnSeconds(std::vector<std::string> args, int* status = nullptr) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int waited = 0;
  waitpid(pid, &waited, 0);
  if (status != nullptr) *status = waited;
  return Seconds(start);
}

// The machine's one-minute load average, printed beside a ratio measured on
// a shared machine; -1 when it cannot be read.
inline double LoadAverage() {
  double load[1] = {-1};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The machine's load averages (1, 5 and 15 minutes) as one text, for the
// benches that print all three.
inline std::string LoadAverages() {
  double load[3] = {};
  if (getloadavg(load, 3) != 3) return "unknown";
  char text[64];
  std::snprintf(text, sizeof(text), "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

// How many alternated rounds a side-by-side benchmark runs (at least one).
inline int Rounds() { return static_cast<int>(EnvNumber("TARUVO_BENCH_ROUNDS", 5)); }

// The middle value of a round's timings: one slow round on a shared machine
// does not move it.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// A profiler's window around the part of a bench that is measured: with
// TARUVO_BENCH_PERF_CTL and TARUVO_BENCH_PERF_ACK naming the two fifos of
// `perf stat` or `perf record` started with `-D -1 --control
// fifo:CTL,ACK`, the profiler counts only between Open and Close (not the
// making of the input, nor the peer). Without them it does nothing.
class PerfWindow {
 public:
  PerfWindow() { Tell("enable\n"); }
  ~PerfWindow() { Tell("disable\n"); }
  PerfWindow(const PerfWindow&) = delete;
  PerfWindow& operator=(const PerfWindow&) = delete;

 private:
  static void Tell(const char* command) {
    const char* control = std::getenv("TARUVO_BENCH_PERF_CTL");
    const char* ack = std::getenv("TARUVO_BENCH_PERF_ACK");
    if (control == nullptr || ack == nullptr) return;
    const int out = open(control, O_WRONLY | O_CLOEXEC);
    if (out < 0) return;
    const int in = open(ack, O_RDONLY | O_CLOEXEC);
    if (write(out, command, std::strlen(command)) > 0 && in >= 0) {
      char answer[16];
      (void)read(in, answer, sizeof answer);  // the profiler has switched
    }
    if (in >= 0) close(in);
    close(out);
  }
};

// The bytes converted by glibc's iconv from one encoding to another.
inline std::string Iconv(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

// LF (or lone CR) text to the stored CR LF form through the filter, fed in
// pieces as a file import reads them; the filter's results are copied to out
// (room for twice the text). Returns the bytes written.
inline size_t NormaliseThroughFilter(std::string_view text, char* out, size_t piece) {
  CNewLineFilter filter;
  size_t written = 0;
  for (size_t at = 0; at < text.size(); at += piece) {
    const std::string_view converted = filter.Convert(text.substr(at, piece));
    std::memcpy(out + written, converted.data(), converted.size());
    written += converted.size();
  }
  return written;
}

}  // namespace taruvo::bench
