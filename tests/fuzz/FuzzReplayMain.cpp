// Runs a libFuzzer harness without libFuzzer (the one named by the program
// name, see FuzzTarget.h): every file of the corpus folders
// named on the command line, lines at the 128 KiB line limit, then a fixed
// series of inputs made by mutating them, so that the ordinary test build
// replays what once crashed. An input that runs longer than the time-out
// (10 s, or -timeout=N) is a hang and fails the replay.
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"

namespace {

unsigned g_timeoutSeconds = 10;
taruvo::fuzz::FuzzEntry g_replayEntry = nullptr;

void OnTimeout(int) {
  static const char kText[] = "fuzz replay: an input ran past the time-out (a hang)\n";
  (void)!::write(STDERR_FILENO, kText, sizeof kText - 1);
  ::_exit(1);
}

std::vector<std::string> ReadCorpus(int argc, char** argv) {
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.starts_with("-timeout=")) {
      g_timeoutSeconds = static_cast<unsigned>(std::stoul(argument.substr(9)));
      continue;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], ec)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return inputs;
}

void Run(const std::string& input) {
  ::alarm(g_timeoutSeconds);
  g_replayEntry(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  ::alarm(0);
}

// A line just below, at and just past the 128 KiB line limit of the file
// readers; the first two bytes also choose piece sizes and limits in the
// targets that read them so.
std::string LongLineInput(size_t length) {
  return "\xd6\xd6" + std::string(length, 'a') + "\r\nnext\r\n.\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  g_replayEntry = taruvo::fuzz::FindFuzzTarget(argc > 0 ? argv[0] : "");
  if (g_replayEntry == nullptr) return 2;
  std::signal(SIGALRM, OnTimeout);
  std::vector<std::string> inputs = ReadCorpus(argc, argv);
  inputs.emplace_back();
  std::vector<std::string> longLines;
  for (const size_t length : {size_t{131071}, size_t{131072}, size_t{131073}}) longLines.push_back(LongLineInput(length));
  for (const std::string& input : inputs) Run(input);
  for (const std::string& input : longLines) Run(input);

  // Mutations of the corpus, and a few of the long lines: each of those
  // costs as much as hundreds of corpus inputs under the sanitizers, and
  // mutating them further mostly repeats the same long scan.
  std::mt19937 gen(12345);
  constexpr int kGenerated = 2000;
  constexpr int kGeneratedLong = 24;
  for (int i = 0; i < kGenerated + kGeneratedLong; ++i) {
    std::string input = i < kGenerated ? inputs[gen() % inputs.size()] : longLines[gen() % longLines.size()];
    const int edits = 1 + static_cast<int>(gen() % 8);
    for (int e = 0; e < edits; ++e) {
      const size_t at = input.empty() ? 0 : gen() % (input.size() + 1);
      switch (gen() % 4) {
        case 0: input.insert(input.begin() + at, static_cast<char>(gen())); break;
        case 1: if (at < input.size()) input.erase(at, 1 + gen() % 16); break;
        case 2: if (at < input.size()) input[at] = static_cast<char>(gen()); break;
        default: input.insert(at, std::string(gen() % 64, "\r\n=?\"<>:;\\\x1b"[gen() % 11])); break;
      }
    }
    Run(input);
  }
  std::printf("%zu corpus inputs, %zu long lines and %d generated inputs ran\n", inputs.size(), longLines.size(),
              kGenerated + kGeneratedLong);
  return 0;
}
