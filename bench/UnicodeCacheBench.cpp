// The Unicode-cache workers against decoding the same mails for display on
// one thread, side by side in one run: 20,000 generated spool files (unless
// TARUVO_BENCH_MAILS says otherwise) get their ".uc$" caches from pools of 1,
// 2, 4 and 8 workers (TARUVO_BENCH_POOLS="1,8" picks others). Prints mails
// per second, the speed-up over one worker, the ratio to the single-thread
// display decode and how many CPUs the pool kept busy, each the best of
// TARUVO_BENCH_ROUNDS rounds (default 3). Beside it, what the machine allows
// for the file work alone (FileCreationPeer.h): the same reads and files of
// the same sizes from 1 thread and from as many as the largest pool.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/FileCreationPeer.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/HeapReuse.h"
#include "store/import/CUCThread.h"
#include "store/import/SpoolUnicodeCache.h"

namespace {

using namespace taruvo;

using taruvo::bench::EnvNumber;
using taruvo::bench::Seconds;

const std::string kLeading = "Type: Received-Mail;New\r\nMy-Account: me@example.jp\r\nPOP3-UIDL: u\r\n\r\n";

// Mails of the common shapes, a few KiB each: Japanese plain text in
// ISO-2022-JP, text with HTML alternative, and text with a small attachment.
std::string Mail(long i) {
  const std::string n = std::to_string(i);
  std::string mail = "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <a@example.jp>\r\nTo: b@example.jp\r\n"
                     "Subject: =?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?= " + n + "\r\nMessage-ID: <" + n +
                     "@example.jp>\r\nDate: Mon, 14 Dec 2026 10:00:00 +0900\r\nMIME-Version: 1.0\r\n";
  std::string text;
  for (int line = 0; line < 30; ++line) text += "\x1b$B$3$l$O%F%9%H$G$9!#\x1b(B line " + std::to_string(line) + "\r\n";
  switch (i % 3) {
    case 0:
      mail += "Content-Type: text/plain; charset=ISO-2022-JP\r\n\r\n" + text;
      break;
    case 1:
      mail += "Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain; "
              "charset=ISO-2022-JP\r\n\r\n" + text + "--b\r\nContent-Type: text/html; charset=ISO-2022-JP\r\n\r\n"
              "<html><body><p>" + text + "</p></body></html>\r\n--b--\r\n";
      break;
    default:
      mail += "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain; "
              "charset=ISO-2022-JP\r\n\r\n" + text + "--b\r\nContent-Type: application/octet-stream; name=a.bin\r\n"
              "Content-Transfer-Encoding: base64\r\n\r\n" + std::string(40, 'A') + "\r\n--b--\r\n";
  }
  return mail;
}

std::unique_ptr<CXXFile> Open(const std::filesystem::path& path) {
  auto file = std::make_unique<CXXFile>(65536);
  if (!file->Open(path, CFileMode::modeRead | CFileMode::shareDenyWrite)) std::abort();
  return file;
}

double DecodeForDisplay(const std::vector<std::filesystem::path>& spools) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& spool : spools) {
    auto file = Open(spool);
    const uint64_t length = file->GetLength();
    CSuperMailDecoder decoder;
    if (!decoder.Decode(*file, 0, kLeading.size(), length - kLeading.size(), false, false, nullptr, 0, false, 0)) {
      std::abort();
    }
    decoder.WriteDisplayText(*file, 0, DecodeOutputFlags::kHtmlAsText, kHeaderAll, {}, nullptr, 0);
  }
  return Seconds(start);
}

struct PoolRun {
  double seconds = 0;
  double cpuSeconds = 0;  // of the whole process while the pool ran
  double producerCpuSeconds = 0;  // of the thread that handed the names
};

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

PoolRun BuildCaches(const std::vector<std::filesystem::path>& spools, int workers) {
  for (const auto& spool : spools) std::filesystem::remove(SpoolUnicodeCachePath(spool));
  // The deletions' journal and discards finish before the clock starts.
  ::sync();
  PoolRun run;
  const double cpuStart = taruvo::bench::CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  {
    CUCThread pool;
    pool.Start(workers);
    // Handed open, as the access hands them.
    const double producerStart = ThreadCpuSeconds();
    for (const auto& spool : spools) pool.Enqueue(spool, OpenSpoolForCache(spool));
    pool.Stop();
    run.producerCpuSeconds = ThreadCpuSeconds() - producerStart;
  }
  run.seconds = Seconds(start);
  run.cpuSeconds = taruvo::bench::CpuSeconds() - cpuStart;
  for (const auto& spool : spools) {
    if (!std::filesystem::exists(SpoolUnicodeCachePath(spool))) std::abort();
  }
  return run;
}

}  // namespace

int main() {
  taruvo::KeepFreedHeapForReuse();  // as the program does at start-up
  const long count = EnvNumber("TARUVO_BENCH_MAILS", 20000);
  std::string folderTemplate = (std::filesystem::temp_directory_path() / "taruvo-ucbench-XXXXXX").string();
  if (mkdtemp(folderTemplate.data()) == nullptr) return 1;
  const std::filesystem::path folder = folderTemplate;
  std::vector<std::filesystem::path> spools;
  for (long i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%010ld.ne$", i + 1);
    spools.push_back(folder / name);
    std::ofstream(spools.back(), std::ios::binary) << kLeading << Mail(i);
  }
  // Rounds of every measurement side by side, the best of each kept: other
  // work on the machine (and the file system's own flushing) can only make a
  // run slower.
  const long rounds = EnvNumber("TARUVO_BENCH_ROUNDS", 3);
  std::vector<int> pools = {1, 2, 4, 8};
  // TARUVO_BENCH_POOLS=8 (or "1,8") measures only those pools, for profiling one.
  if (const char* chosen = std::getenv("TARUVO_BENCH_POOLS")) {
    pools.clear();
    for (const char* p = chosen; *p != 0;) {
      char* end = nullptr;
      const long workers = std::strtol(p, &end, 10);
      if (end == p) break;
      pools.push_back(static_cast<int>(workers));
      p = *end == ',' ? end + 1 : end;
    }
    if (pools.empty()) pools = {1, 2, 4, 8};
  }
  const int most = *std::max_element(pools.begin(), pools.end());
  const bench::PeerCreate peerWays[] = {bench::PeerCreate::Named, bench::PeerCreate::Unnamed};
  double decode = 1e30;
  std::vector<double> best(pools.size(), 1e30);
  std::vector<double> cpu(pools.size(), 0);
  std::vector<double> producer(pools.size(), 0);
  std::vector<size_t> cacheSizes;
  double peerBest[2][2] = {{1e30, 1e30}, {1e30, 1e30}};  // [way][1 thread, most]
  for (long round = 0; round < rounds; ++round) {
    decode = std::min(decode, DecodeForDisplay(spools));
    for (size_t i = 0; i < pools.size(); ++i) {
      const PoolRun run = BuildCaches(spools, pools[i]);
      if (run.seconds < best[i]) {
        best[i] = run.seconds;
        cpu[i] = run.cpuSeconds;
        producer[i] = run.producerCpuSeconds;
      }
    }
    if (cacheSizes.empty()) {
      for (const auto& spool : spools) cacheSizes.push_back(std::filesystem::file_size(SpoolUnicodeCachePath(spool)));
    }
    for (int way = 0; way < 2; ++way) {
      for (int side = 0; side < 2; ++side) {
        const double seconds = bench::RunFileCreationPeer(spools, cacheSizes, side == 0 ? 1 : most, peerWays[way]);
        peerBest[way][side] = std::min(peerBest[way][side], seconds);
      }
    }
  }
  std::printf("%ld mails, best of %ld rounds; single-thread display decode: %.2f s, %.0f mails/s\n", count, rounds,
              decode, count / decode);
  for (size_t i = 0; i < pools.size(); ++i) {
    std::printf("%d worker(s): %.2f s, %.0f mails/s, speed-up %.2f over one worker, %.2f x the display decode, "
                "%.1f CPUs busy (%.2f of them the producer)\n",
                pools[i], best[i], count / best[i], best[0] / best[i], decode / best[i], cpu[i] / best[i],
                producer[i] / best[i]);
  }
  const char* peerNames[] = {"created under its name", "created unnamed and linked"};
  for (int way = 0; way < 2; ++way) {
    std::printf("file work alone (each spool file read whole, a file of its cache's size written beside it, %s): "
                "1 thread %.2f s, %d threads %.2f s, speed-up %.2f\n",
                peerNames[way], peerBest[way][0], most, peerBest[way][1], peerBest[way][0] / peerBest[way][1]);
  }
  const size_t mostIndex = static_cast<size_t>(std::max_element(pools.begin(), pools.end()) - pools.begin());
  const size_t oneIndex = static_cast<size_t>(std::find(pools.begin(), pools.end(), 1) - pools.begin());
  if (oneIndex < pools.size()) {
    std::printf("speed-up at %d over one: the workers %.2f; the machine's file work alone %.2f (named) / %.2f "
                "(unnamed)\n",
                most, best[oneIndex] / best[mostIndex], peerBest[0][0] / peerBest[0][1],
                peerBest[1][0] / peerBest[1][1]);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
