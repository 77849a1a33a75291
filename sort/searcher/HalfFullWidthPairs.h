// The pairs of half-width and full-width Shift_JIS forms by which the
// Shift_JIS searcher folds width: printable ASCII with its JIS X 0208 form,
// then the half-width katakana (punctuation and small letters, letters with
// a sound mark, letters, the sound marks alone), looked up in that order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

struct SjisWidthPair {
  std::string half;  // one byte, or a letter and its sound mark
  std::string full;  // two bytes
};

// The 184 pairs in lookup order.
const std::vector<SjisWidthPair>& HalfFullWidthPairs();

// The first pair whose full-width member is the character, or null.
const SjisWidthPair* PairOfFullWidth(std::string_view character);
// The first pair whose half-width member begins the bytes, or null; a letter
// with its sound mark is thus taken before the letter alone.
const SjisWidthPair* PairOfHalfWidthPrefix(std::string_view bytes);

}  // namespace taruvo
