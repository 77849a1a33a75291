// Japanese mail text (ISO-2022-JP, Shift_JIS, EUC-JP) to UTF-16: our filters
// against the C library's iconv on the same generated text, in 32 KB chunks
// as the program feeds them. Each round runs both, one after the other; the
// best of the rounds of each is compared. Before timing, the outputs of both
// (and of Python's codec, when python3 is there) are compared by digest.
// TARUVO_BENCH_MB sets the text size per encoding in MiB (default 320),
// TARUVO_BENCH_ROUNDS the number of rounds (default 5).
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/BenchSupport.h"
#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "foundation/digests/Sha1.h"

using taruvo::bench::EnvNumber;
using taruvo::bench::Iconv;
using taruvo::bench::Rounds;

namespace {

constexpr size_t kChunk = 32768;

size_t CorpusBytes() { return static_cast<size_t>(EnvNumber("TARUVO_BENCH_MB", 320)) << 20; }
// Lines of mail-like text as EUC-JP: ASCII words, kana, and kanji running
// through the first level of JIS X 0208, so the tables are read widely. All
// characters are ones every converter maps alike (no wave dash, no minus).
std::string SampleEucJp(size_t lines) {
  std::string text;
  unsigned kanji = 0;
  for (size_t n = 0; n < lines; ++n) {
    text += "Re: meeting " + std::to_string(n % 1000) + " (10/24 15:00) ";
    for (int i = 0; i < 12; ++i) {  // hiragana
      text += '\xa4';
      text += static_cast<char>(0xa2 + (n + i * 7) % 80);
    }
    text += "\xa1\xa2";  // ideographic comma
    for (int i = 0; i < 18; ++i, ++kanji) {  // kanji of rows 0x30-0x4F
      text += static_cast<char>(0xb0 + kanji / 94 % 32);
      text += static_cast<char>(0xa1 + kanji % 94);
    }
    for (int i = 0; i < 6; ++i) {  // katakana
      text += '\xa5';
      text += static_cast<char>(0xa2 + (n + i * 5) % 80);
    }
    text += "\xa1\xa3 Plain words follow.\r\n";
  }
  return text;
}

// The sample in the given encoding, repeated to at least size bytes.
std::string Sample(const char* encoding, size_t size) {
  const std::string block = Iconv(encoding, "UTF-8", Iconv("UTF-8", "EUC-JP", SampleEucJp(4000)));
  std::string text;
  text.reserve(size + block.size());
  while (text.size() < size) text += block;
  return text;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

using Digest = std::array<uint8_t, 20>;

// Hands each piece of UTF-16 output to sink; returns the number of units.
template <typename Sink>
size_t OursToUtf16(int codePage, std::string_view bytes, Sink&& sink) {
  taruvo::CCharSetStringToWideCharFilter filter(codePage, false, false);
  size_t units = 0;
  for (size_t at = 0; at < bytes.size(); at += kChunk) {
    const std::u16string_view text = filter.Convert(bytes.substr(at, kChunk));
    sink(text.data(), text.size() * 2);
    units += text.size();
  }
  const std::u16string_view text = filter.Flush();
  sink(text.data(), text.size() * 2);
  return units + text.size();
}

template <typename Sink>
size_t IconvToUtf16(const char* from, std::string_view bytes, Sink&& sink) {
  iconv_t cd = iconv_open("UTF-16LE", from);
  std::string out(kChunk * 4, '\0');
  size_t produced = 0;
  std::string carry;
  std::string chunk;
  for (size_t at = 0; at < bytes.size(); at += kChunk) {
    chunk.assign(carry);
    chunk.append(bytes.substr(at, kChunk));
    char* src = chunk.data();
    size_t srcLeft = chunk.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);  // stops before a cut character
    carry.assign(src, srcLeft);
    sink(out.data(), out.size() - dstLeft);
    produced += out.size() - dstLeft;
  }
  iconv_close(cd);
  return produced / 2;
}

struct Hasher {
  taruvo::Sha1Context context;
  Hasher() { taruvo::Sha1Init(context); }
  void operator()(const void* data, size_t size) { taruvo::Sha1Update(context, data, static_cast<uint32_t>(size)); }
  std::string Hex() {
    uint8_t digest[20];
    taruvo::Sha1Final(context, digest);
    std::string hex;
    char two[3];
    for (uint8_t b : digest) {
      std::snprintf(two, sizeof two, "%02x", b);
      hex += two;
    }
    return hex;
  }
};

// SHA-1 of Python's UTF-16LE reading of the text, or "" without python3.
std::string PythonDigest(const char* codec, const std::string& bytes) {
  const auto path = std::filesystem::temp_directory_path() / ("taruvo-charset-bench-" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << bytes;
  const std::string command = "python3 -c \"import hashlib,sys; print(hashlib.sha1(open(sys.argv[1],'rb').read()"
                              ".decode(sys.argv[2]).encode('utf-16-le')).hexdigest())\" " +
                              path.string() + " " + codec + " 2>/dev/null";
  std::string digest;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[64] = {};
    if (std::fgets(line, sizeof line, pipe) != nullptr) digest.assign(line, strnlen(line, 40));
    pclose(pipe);
  }
  std::filesystem::remove(path);
  return digest;
}

void BM_ToUtf16(benchmark::State& state, int codePage, const char* iconvName, const char* pythonCodec) {
  const std::string bytes = Sample(iconvName, CorpusBytes());
  Hasher oursHash;
  Hasher iconvHash;
  OursToUtf16(codePage, bytes, oursHash);
  IconvToUtf16(iconvName, bytes, iconvHash);
  const std::string ours = oursHash.Hex();
  const std::string theirs = iconvHash.Hex();
  const std::string python = PythonDigest(pythonCodec, bytes);
  if (ours != theirs || (!python.empty() && ours != python)) {
    state.SkipWithError("outputs differ");
    return;
  }
  auto noSink = [](const void*, size_t) {};
  double oursBest = 1e300;
  double iconvBest = 1e300;
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(OursToUtf16(codePage, bytes, noSink));
      oursBest = std::min(oursBest, Seconds(start));
      start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(IconvToUtf16(iconvName, bytes, noSink));
      iconvBest = std::min(iconvBest, Seconds(start));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / (1 << 20);
  state.counters["rounds"] = Rounds();
  state.counters["python_checked"] = python.empty() ? 0 : 1;
  state.counters["ours_MB/s"] = static_cast<double>(bytes.size()) / (1 << 20) / oursBest;
  state.counters["iconv_MB/s"] = static_cast<double>(bytes.size()) / (1 << 20) / iconvBest;
  state.counters["ours_speedup"] = iconvBest / oursBest;
}

BENCHMARK_CAPTURE(BM_ToUtf16, iso2022jp, 50220, "ISO-2022-JP", "iso2022_jp")
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToUtf16, shift_jis, 932, "CP932", "cp932")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToUtf16, euc_jp, 51932, "EUC-JP", "euc_jp")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
