// Building the half-width and full-width pairs from the code page.
#include "sort/searcher/HalfFullWidthPairs.h"

#include "codec/charset/HalfWidthKana.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

// The JIS X 0208 form of a printable ASCII character: the full-width block
// for most, the ideographic space, the curly quotes for the quotation mark
// and the apostrophe, the yen sign for the backslash and the overline for
// the tilde.
char16_t FullWidthOfAscii(char ascii) {
  switch (ascii) {
    case ' ': return u'\u3000';
    case '"': return u'\u201D';
    case '\'': return u'\u2019';
    case '\\': return u'\uFFE5';
    case '~': return u'\uFFE3';
    default: return static_cast<char16_t>(u'\uFF01' + (ascii - '!'));
  }
}

std::vector<SjisWidthPair> BuildPairs() {
  std::vector<SjisWidthPair> pairs;
  for (char c = 0x20; c <= 0x7E; ++c) {
    pairs.push_back({std::string(1, c), Utf16ToCp932(std::u16string(1, FullWidthOfAscii(c)))});
  }
  for (const HalfWidthKanaWidening& w : HalfWidthKanaWidenings()) {
    pairs.push_back({Utf16ToCp932(w.from), Utf16ToCp932(w.to)});
  }
  return pairs;
}

}  // namespace

const std::vector<SjisWidthPair>& HalfFullWidthPairs() {
  static const std::vector<SjisWidthPair> pairs = BuildPairs();
  return pairs;
}

const SjisWidthPair* PairOfFullWidth(std::string_view character) {
  for (const SjisWidthPair& pair : HalfFullWidthPairs()) {
    if (pair.full == character) return &pair;
  }
  return nullptr;
}

const SjisWidthPair* PairOfHalfWidthPrefix(std::string_view bytes) {
  for (const SjisWidthPair& pair : HalfFullWidthPairs()) {
    if (bytes.starts_with(pair.half)) return &pair;
  }
  return nullptr;
}

}  // namespace taruvo
