// The line-end normaliser (LF or lone CR to CR LF) against the least any
// line-wise pass over the same bytes costs: finding each LF with memchr and
// copying the line with memcpy. Both read mail-like LF text in 64 KiB pieces,
// as a file import does, into an output buffer; the filter form (its own
// buffer, then copied out) is timed too. The rounds alternate and the best
// of each is compared. TARUVO_BENCH_MB sets the text size in MiB
// (default 320), TARUVO_BENCH_ROUNDS the number of rounds (default 5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "bench/BenchSupport.h"
#include "codec/filter/CNewLineFilter.h"

namespace {

using taruvo::bench::EnvNumber;
using taruvo::bench::Seconds;

constexpr size_t kPiece = 65536;

// Lines of 20 to 110 bytes of mixed ASCII and UTF-8 Japanese, each ending
// in LF, with an empty line now and then.
std::string SampleText(size_t size) {
  static constexpr std::string_view kWords[] = {
      "Re: ", "meeting ", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "the ", "\xe3\x81\x93\xe3\x82\x93",
      "schedule ", "> quoted ", "2026-12-14 ", "\xe3\x80\x82", "http://example.jp/a/b ",
  };
  std::string text;
  text.reserve(size + 256);
  unsigned n = 0;
  while (text.size() < size) {
    const size_t length = 20 + (n * 37) % 90;
    const size_t lineStart = text.size();
    while (text.size() - lineStart < length) text += kWords[(n += 7) % std::size(kWords)];
    if (n % 23 == 0) text += '\n';
    text += '\n';
  }
  return text;
}

// Each piece normalised straight into the output, as an import writes the
// stored form (WriteCrLf is what CNewLineFilter runs on its own buffer).
size_t Normalise(std::string_view text, char* out) {
  char* at = out;
  bool afterCr = false;
  for (size_t from = 0; from < text.size(); from += kPiece) at = taruvo::WriteCrLf(text.substr(from, kPiece), at, afterCr);
  return static_cast<size_t>(at - out);
}

// The same pieces copied line by line: memchr finds each LF, memcpy copies
// the line up to and including it.
size_t MemchrCopy(std::string_view text, char* out) {
  size_t written = 0;
  for (size_t at = 0; at < text.size(); at += kPiece) {
    const std::string_view piece = text.substr(at, kPiece);
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p < end) {
      const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
      const char* next = lf != nullptr ? static_cast<const char*>(lf) + 1 : end;
      std::memcpy(out + written, p, static_cast<size_t>(next - p));
      written += static_cast<size_t>(next - p);
      p = next;
    }
  }
  return written;
}

void BM_LfToCrLf(benchmark::State& state) {
  const std::string text = SampleText(static_cast<size_t>(EnvNumber("TARUVO_BENCH_MB", 320)) << 20);
  const int rounds = static_cast<int>(EnvNumber("TARUVO_BENCH_ROUNDS", 5));
  // The output buffer of the normaliser, as the filter gives it: the copy
  // out of the filter's buffer is part of its time, as a write would be.
  auto out = std::make_unique_for_overwrite<char[]>(2 * text.size() + kPiece);
  std::memset(out.get(), 0, 2 * text.size() + kPiece);  // pages touched before timing
  double oursBest = 1e300;
  double filterBest = 1e300;
  double memchrBest = 1e300;
  size_t oursBytes = 0;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      auto start = std::chrono::steady_clock::now();
      oursBytes = Normalise(text, out.get());
      benchmark::DoNotOptimize(out.get());
      oursBest = std::min(oursBest, Seconds(start));
      start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(taruvo::bench::NormaliseThroughFilter(text, out.get(), kPiece));
      benchmark::DoNotOptimize(out.get());
      filterBest = std::min(filterBest, Seconds(start));
      start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(MemchrCopy(text, out.get()));
      benchmark::DoNotOptimize(out.get());
      memchrBest = std::min(memchrBest, Seconds(start));
    }
  }
  if (oursBytes != taruvo::ToCrLf(text).size()) state.SkipWithError("normalised size differs");
  const double mb = static_cast<double>(text.size()) / (1 << 20);
  state.counters["MB"] = mb;
  state.counters["rounds"] = rounds;
  state.counters["ours_MB/s"] = mb / oursBest;
  state.counters["filter_MB/s"] = mb / filterBest;
  state.counters["memchr_copy_MB/s"] = mb / memchrBest;
  state.counters["ours/memchr_time"] = oursBest / memchrBest;
}

BENCHMARK(BM_LfToCrLf)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
