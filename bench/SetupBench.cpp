// The installer against the peer tools, side by side in one run: extracting
// a payload of 50 MB (TARUVO_BENCH_PAYLOAD_MB) into a fresh folder beside
// `tar -x` of a tar file of the same files, and the search for installed
// copies over a generated tree of 20,000 folders (TARUVO_BENCH_FOLDERS)
// beside `find -type f -iname taruvo` over the same tree. Prints the best
// time of each over the rounds (TARUVO_BENCH_ROUNDS) and their ratios (goals:
// extraction within 1.5 times tar, the search within 2 times find).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/files/OpenedFolder.h"
#include "platform/outcome/Outcome.h"
#include "platform/files/WholeFiles.h"
#include "setup/ExtractedFiles.h"
#include "setup/FolderSearch.h"
#include "setup/PayloadLocator.h"
#include "setup/PayloadPacker.h"

namespace {

namespace bench = taruvo::bench;

// A peer's wall seconds, -1 when it could not be run or failed.
double RunPeer(std::vector<std::string> args) {
  int status = 0;
  const double seconds = bench::SpawnSeconds(std::move(args), &status);
  return seconds >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Files like an installation's: one large program and a few smaller ones,
// of bytes that do not compress (neither side compresses).
std::vector<std::filesystem::path> MakePayloadFiles(const std::filesystem::path& folder, size_t totalBytes) {
  std::filesystem::create_directories(folder);
  const std::vector<std::pair<const char*, double>> shares = {
      {"taruvo", 0.80}, {"taruvo-help.html", 0.10}, {"companion", 0.06},
      {"libcompanion.so", 0.03}, {"TARUVO.HTM", 0.005}, {"DefTypes.txt", 0.005}};
  std::mt19937_64 random(7);
  std::vector<std::filesystem::path> paths;
  for (const auto& [name, share] : shares) {
    std::string bytes(std::max<size_t>(1, static_cast<size_t>(static_cast<double>(totalBytes) * share)), '\0');
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const uint64_t word = random();
      std::memcpy(bytes.data() + i, &word, 8);
    }
    paths.push_back(folder / name);
    (void)taruvo::WriteFileWhole(paths.back(), bytes, 0, taruvo::WholeFileWay::HeadLast);
  }
  return paths;
}

double ExtractOnce(const std::filesystem::path& installer, const std::filesystem::path& into) {
  const auto start = std::chrono::steady_clock::now();
  taruvo::SetupPayload payload;
  if (payload.Locate(installer) != taruvo::kPayloadFound) return -1;
  std::filesystem::create_directory(into);
  const taruvo::UniqueFd folder(open(into.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::vector<std::string> names;
  const int count = taruvo::ExtractPayloadInto(payload.Source(), payload.Found(), folder.Get(), names);
  const double seconds = bench::Seconds(start);
  return count == static_cast<int>(payload.Found().header.fileCount) ? seconds : -1;
}

void BenchExtraction(const std::filesystem::path& work) {
  const size_t megabytes = static_cast<size_t>(bench::EnvNumber("TARUVO_BENCH_PAYLOAD_MB", 50));
  const std::vector<std::filesystem::path> files = MakePayloadFiles(work / "files", megabytes << 20);
  std::string stub(1 << 20, 'S');
  (void)taruvo::WriteFileWhole(work / "stub", stub, 0, taruvo::WholeFileWay::HeadLast);
  if (!taruvo::PackInstaller(work / "stub", files, {}, work / "TaruvoSetup")) {
    std::printf("packing failed\n");
    return;
  }
  std::vector<std::string> tarArgs = {"tar", "-cf", (work / "files.tar").string(), "-C", (work / "files").string()};
  for (const auto& path : files) tarArgs.push_back(path.filename().string());
  if (RunPeer(tarArgs) < 0) {
    std::printf("tar is not available\n");
    return;
  }
  double ours = 1e9, tar = 1e9;
  for (int round = 0; round < bench::Rounds(); ++round) {
    std::filesystem::remove_all(work / "out-tar");
    std::filesystem::create_directory(work / "out-tar");
    tar = std::min(tar, RunPeer({"tar", "-xf", (work / "files.tar").string(), "-C", (work / "out-tar").string()}));
    std::filesystem::remove_all(work / "out-ours");
    ours = std::min(ours, ExtractOnce(work / "TaruvoSetup", work / "out-ours"));
  }
  std::printf("extract %zu MB: taruvo-setup %.3f s, tar -x %.3f s, ratio %.2f (goal: at most 1.5)\n", megabytes, ours,
              tar, ours / tar);
}

// A tree of count folders, a few levels deep, with an installation in a few.
void MakeFolderTree(const std::filesystem::path& root, long count) {
  long made = 0;
  for (long top = 0; made < count; ++top) {
    const std::filesystem::path a = root / ("d" + std::to_string(top));
    for (int mid = 0; mid < 20 && made < count; ++mid) {
      const std::filesystem::path b = a / ("sub" + std::to_string(mid));
      for (int leaf = 0; leaf < 10 && made < count; ++leaf, ++made) {
        const std::filesystem::path c = b / ("leaf" + std::to_string(leaf));
        std::filesystem::create_directories(c);
        if (made % 5000 == 17) (void)taruvo::WriteFileWhole(c / "taruvo", "x", 0, taruvo::WholeFileWay::HeadLast);
        if (made % 3 == 0) (void)taruvo::WriteFileWhole(c / "notes.txt", "x", 0, taruvo::WholeFileWay::HeadLast);
      }
    }
  }
}

void BenchFolderSearch(const std::filesystem::path& work) {
  const long folders = bench::EnvNumber("TARUVO_BENCH_FOLDERS", 20000);
  const std::filesystem::path root = work / "tree";
  MakeFolderTree(root, folders);
  double ours = 1e9, find = 1e9;
  size_t finds = 0;
  for (int round = 0; round < bench::Rounds(); ++round) {
    find = std::min(find, RunPeer({"find", root.string(), "-type", "f", "-iname", "taruvo"}));
    const auto start = std::chrono::steady_clock::now();
    taruvo::FolderSearch search;
    search.Seed({root});
    while (search.Step() == taruvo::FolderSearch::State::Running) {
    }
    ours = std::min(ours, bench::Seconds(start));
    finds = search.Finds().size();
  }
  std::printf("search %ld folders (%zu installations): taruvo-setup %.3f s, find %.3f s, ratio %.2f (goal: at most 2)\n",
              folders, finds, ours, find, ours / find);
}

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path work =
      std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / ("taruvo-setup-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  BenchExtraction(work);
  BenchFolderSearch(work);
  std::filesystem::remove_all(work);
  return 0;
}
