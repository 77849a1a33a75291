// Small helpers the benchmark programs share: wall-clock seconds, sizes
// taken from the environment, and glibc's iconv as the peer converter.
#pragma once

#include <iconv.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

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

// How many alternated rounds a side-by-side benchmark runs (at least one).
inline int Rounds() { return static_cast<int>(EnvNumber("TARUVO_BENCH_ROUNDS", 5)); }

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

}  // namespace taruvo::bench
