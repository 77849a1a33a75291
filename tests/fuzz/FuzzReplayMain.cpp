// Runs a libFuzzer target without libFuzzer: every file of the corpus folders
// named on the command line, then a fixed series of inputs made by mutating
// them, so that the ordinary test build replays what once crashed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> ReadCorpus(int argc, char** argv) {
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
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
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> inputs = ReadCorpus(argc, argv);
  inputs.emplace_back();
  for (const std::string& input : inputs) Run(input);

  std::mt19937 gen(12345);
  constexpr int kGenerated = 2000;
  for (int i = 0; i < kGenerated; ++i) {
    std::string input = inputs[gen() % inputs.size()];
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
  std::printf("%zu corpus inputs and %d generated inputs ran\n", inputs.size(), kGenerated);
  return 0;
}
