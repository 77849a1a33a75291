// Ways of cutting a test input into pieces, for checking that a streaming
// decoder or filter gives the same output however its input arrives.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo::test {

struct Cutting {
  std::string name;
  std::vector<std::string_view> pieces;
};

// Whole, byte by byte, every single cut point (for short inputs) and a few
// random chunkings with fixed seeds.
inline std::vector<Cutting> CuttingsOf(std::string_view input) {
  std::vector<Cutting> cuttings;
  cuttings.push_back({"whole", {input}});
  Cutting bytes{"byte by byte", {}};
  for (size_t i = 0; i < input.size(); ++i) bytes.pieces.push_back(input.substr(i, 1));
  cuttings.push_back(bytes);
  if (input.size() <= 64) {
    for (size_t at = 1; at < input.size(); ++at) {
      cuttings.push_back({"cut at " + std::to_string(at), {input.substr(0, at), input.substr(at)}});
    }
  }
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 gen(seed);
    Cutting random{"random chunks, seed " + std::to_string(seed), {}};
    for (size_t at = 0; at < input.size();) {
      const size_t length = 1 + gen() % (seed * 7);
      random.pieces.push_back(input.substr(at, length));
      at += length;
    }
    cuttings.push_back(random);
  }
  return cuttings;
}

}  // namespace taruvo::test

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "codec/filter/CKanjiConversionFilter.h"

namespace taruvo::test {

// Feeds every cutting of input to a fresh filter and expects the joined
// output to be expected each time.
inline void ExpectFilterOutput(const std::function<std::unique_ptr<CKanjiConversionFilter>()>& make,
                               std::string_view input, std::string_view expected) {
  for (const Cutting& cutting : CuttingsOf(input)) {
    SCOPED_TRACE(cutting.name);
    std::unique_ptr<CKanjiConversionFilter> filter = make();
    std::string out;
    for (std::string_view piece : cutting.pieces) out += filter->Convert(piece);
    EXPECT_EQ(out, expected);
  }
}

template <typename Filter, typename... Args>
std::function<std::unique_ptr<CKanjiConversionFilter>()> Maker(Args... args) {
  return [=] { return std::make_unique<Filter>(args...); };
}

}  // namespace taruvo::test
