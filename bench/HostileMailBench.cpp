// Mails built to make the decoder work hard: a text part of "begin 644"
// lines (each a uuencode candidate) and an attachment of empty lines shown
// shortened in the full text. Each is decoded at 1x and 10x its size and
// the ratio of the times printed: a linear decoder gives about 10. The
// shortened view also prints how much its peak memory grew at 10x. Times
// are the process's CPU time, so that other work on the machine does not
// blur the ratio.
// TARUVO_BENCH_LINES sets the 1x number of lines (default 10,000).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchSupport.h"

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "foundation/files/CFileMode.h"

namespace {

using taruvo::bench::BaseLines;
using taruvo::bench::CpuSeconds;

std::string BeginLinesMail(size_t lines) {
  std::string mail = "Subject: begin lines\r\nContent-Type: text/plain\r\n\r\n";
  for (size_t i = 0; i < lines; ++i) mail += "begin 644 x\r\n";
  return mail;
}

std::string EmptyLinesMail(size_t lines) {
  std::string mail =
      "Subject: empty lines\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\ntext\r\n--b\r\n"
      "Content-Type: application/octet-stream\r\n\r\nfirst\r\n";
  for (size_t i = 0; i < lines; ++i) mail += "\r\n";
  return mail + "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n--b--\r\n";
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Seconds to decode the mail (and, with fullText, to write its full text
// with non-text parts shortened).
double DecodeSeconds(const std::string& mail, bool fullText) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("taruvo-hostile-bench-" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << mail;
  taruvo::CXXFile file(65536);
  double seconds = 0;
  if (file.Open(path, taruvo::CFileMode::modeRead)) {
    const double start = CpuSeconds();
    taruvo::CSuperMailDecoder decoder;
    (void)decoder.Decode(file, 0, 0, mail.size(), false, false, nullptr, 0, false, 0);
    if (fullText) {
      taruvo::CAMBForSearch block(true);
      decoder.OutputText(file, 0, block, taruvo::DecodeOutputFlags::kNonTextParts, nullptr, 0);
      benchmark::DoNotOptimize(block.GetText());
    }
    seconds = CpuSeconds() - start;
    file.Close();
  }
  std::filesystem::remove(path);
  return seconds;
}

void Ratio(benchmark::State& state, std::string (*make)(size_t), bool fullText) {
  const size_t lines = BaseLines();
  double once = 0;
  double tenTimes = 0;
  long growth = 0;
  for (auto _ : state) {
    once += DecodeSeconds(make(lines), fullText);
    const long before = PeakKiB();
    tenTimes += DecodeSeconds(make(10 * lines), fullText);
    growth = PeakKiB() - before;
  }
  state.counters["lines_1x"] = static_cast<double>(lines);
  state.counters["s_1x"] = once / static_cast<double>(state.iterations());
  state.counters["s_10x"] = tenTimes / static_cast<double>(state.iterations());
  state.counters["10x/1x"] = once > 0 ? tenTimes / once : 0;
  state.counters["peak_growth_KiB_10x"] = static_cast<double>(growth);
}

void BM_UuencodeScanOfBeginLines(benchmark::State& state) { Ratio(state, BeginLinesMail, false); }
void BM_ShortenedPartOfEmptyLines(benchmark::State& state) { Ratio(state, EmptyLinesMail, true); }

BENCHMARK(BM_UuencodeScanOfBeginLines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortenedPartOfEmptyLines)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
