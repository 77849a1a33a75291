// The Unicode-cache workers against decoding the same mails for display on
// one thread, side by side in one run: 20,000 generated spool files (unless
// TARUVO_BENCH_MAILS says otherwise) get their ".uc$" caches from pools of 1,
// 2, 4 and 8 workers. Prints mails per second, the speed-up over one worker,
// the ratio to the single-thread display decode and how many CPUs the pool
// kept busy, each the best of TARUVO_BENCH_ROUNDS rounds (default 3).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "foundation/CFileMode.h"
#include "foundation/CXXFile.h"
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

double BuildCaches(const std::vector<std::filesystem::path>& spools, int workers) {
  for (const auto& spool : spools) std::filesystem::remove(SpoolUnicodeCachePath(spool));
  const auto start = std::chrono::steady_clock::now();
  {
    CUCThread pool;
    pool.Start(workers);
    // Handed by name, as the access hands them: each worker opens its own.
    for (const auto& spool : spools) pool.Enqueue(spool);
    pool.Stop();
  }
  const double seconds = Seconds(start);
  for (const auto& spool : spools) {
    if (!std::filesystem::exists(SpoolUnicodeCachePath(spool))) std::abort();
  }
  return seconds;
}

}  // namespace

int main() {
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
  const std::vector<int> pools = {1, 2, 4, 8};
  double decode = 1e30;
  std::vector<double> best(pools.size(), 1e30);
  std::vector<double> cpu(pools.size(), 0);
  for (long round = 0; round < rounds; ++round) {
    decode = std::min(decode, DecodeForDisplay(spools));
    for (size_t i = 0; i < pools.size(); ++i) {
      const double cpuStart = taruvo::bench::CpuSeconds();
      const double seconds = BuildCaches(spools, pools[i]);
      if (seconds < best[i]) {
        best[i] = seconds;
        cpu[i] = taruvo::bench::CpuSeconds() - cpuStart;
      }
    }
  }
  std::printf("%ld mails, best of %ld rounds; single-thread display decode: %.2f s, %.0f mails/s\n", count, rounds,
              decode, count / decode);
  for (size_t i = 0; i < pools.size(); ++i) {
    std::printf("%d worker(s): %.2f s, %.0f mails/s, speed-up %.2f over one worker, %.2f x the display decode, "
                "%.1f CPUs busy\n",
                pools[i], best[i], count / best[i], best[0] / best[i], decode / best[i], cpu[i] / best[i]);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
