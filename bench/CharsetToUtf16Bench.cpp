// Japanese mail text (ISO-2022-JP, Shift_JIS, EUC-JP) to UTF-16: our filters
// against the C library's iconv on the same generated corpus, in 32 KB
// chunks as the program feeds them. Prints both times and their ratio.
// TARUVO_BENCH_MB sets the corpus size per encoding (default 128).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codec/CCharSetStringToWideCharFilter.h"

namespace {

constexpr size_t kChunk = 32768;

size_t CorpusBytes() {
  const char* env = std::getenv("TARUVO_BENCH_MB");
  const long mb = env != nullptr ? std::atol(env) : 128;
  return static_cast<size_t>(mb > 0 ? mb : 128) << 20;
}

// Lines of kana, kanji and ASCII, as UTF-8, repeated to the wanted size.
std::string SampleUtf8(size_t size) {
  const std::string lines =
      "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf\xe3\x80\x81\xe4\xb8\x96\xe7\x95\x8c\xe3\x80"
      "\x82 Hello, world.\r\n"
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xab\xe3\x82\x92\xe8\xaa"
      "\xad\xe3\x81\xbf\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82\r\n"
      "Re: \xe4\xbc\x9a\xe8\xad\xb0\xe3\x81\xae\xe4\xba\x88\xe5\xae\x9a (10/24 15:00-)\r\n"
      "\xe3\x82\xab\xe3\x82\xbf\xe3\x82\xab\xe3\x83\x8a\xe3\x81\xa8\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\xa8 ASCII "
      "\xe3\x81\x8c\xe6\xb7\xb7\xe3\x81\x98\xe3\x82\x8b\xe6\x96\x87\xe7\xab\xa0\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82\r\n";
  std::string text;
  text.reserve(size + lines.size());
  while (text.size() < size) text += lines;
  return text;
}

std::string Iconv(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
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

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

size_t OursToUtf16(int codePage, std::string_view bytes) {
  taruvo::CCharSetStringToWideCharFilter filter(codePage, false, false);
  size_t units = 0;
  for (size_t at = 0; at < bytes.size(); at += kChunk) units += filter.Convert(bytes.substr(at, kChunk)).size();
  return units + filter.Flush().size();
}

size_t IconvToUtf16(const char* from, std::string_view bytes) {
  iconv_t cd = iconv_open("UTF-16LE", from);
  std::string out(kChunk * 4, '\0');
  size_t produced = 0;
  std::string carry;
  for (size_t at = 0; at < bytes.size(); at += kChunk) {
    std::string chunk = carry + std::string(bytes.substr(at, kChunk));
    char* src = chunk.data();
    size_t srcLeft = chunk.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);  // stops before a cut character
    carry.assign(src, srcLeft);
    produced += out.size() - dstLeft;
  }
  iconv_close(cd);
  return produced / 2;
}

void BM_ToUtf16(benchmark::State& state, int codePage, const char* iconvName) {
  const std::string bytes = Iconv(iconvName, "UTF-8", SampleUtf8(CorpusBytes()));
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(OursToUtf16(codePage, bytes));
    ours += Seconds(start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(IconvToUtf16(iconvName, bytes));
    theirs += Seconds(start);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size() * 2));
  state.counters["MB"] = static_cast<double>(bytes.size()) / (1 << 20);
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["iconv_s"] = theirs / static_cast<double>(state.iterations());
  state.counters["ours/iconv"] = theirs > 0 ? ours / theirs : 0;
}

BENCHMARK_CAPTURE(BM_ToUtf16, iso2022jp, 50220, "ISO-2022-JP")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToUtf16, shift_jis, 932, "CP932")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToUtf16, euc_jp, 51932, "EUC-JP")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
