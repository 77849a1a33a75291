/*
 * Checks the test for text that is well-formed UTF-8 with at least one byte above 0x7F, in its two
 * forms: one call over the whole text and a scan fed in pieces. Both tests run over the same
 * table, the first against its expected answers, the second against what the whole call gives.
 */
#include "codec/header/RawHeaderText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace taruvo {
namespace {

struct Case { const char* name; std::string_view text; bool utf8; };
constexpr Case kCases[] = {
      {"ascii only", "plain text", false},
      {"two bytes", "S\xc3\xa4ying", true},
      {"three bytes", "\xe5\xb1\xb1\xe7\x94\xb0", true},
      {"four bytes", "\xf0\x9f\x8e\x89", true},
      {"replacement character", "phone\xef\xbf\xbd", true},
      {"shift_jis", "\x83\x65\x83\x58\x83\x67", false},
      {"euc-jp", "\xa4\xa2\xa4\xa4", false},
      {"latin-1", "Forma\xe7\xe3o", false},
      {"overlong", "\xc0\xaf", false},
      {"overlong three", "\xe0\x80\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false},
      {"cut short", "\xe5\xb1", false},
      {"lone continuation", "a\x80", false},
};

TEST(IsEightBitUtf8, AcceptsOnlyWellFormedUtf8WithHighBytes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsEightBitUtf8(c.text), c.utf8);
  }
}

// The scan over pieces agrees with the whole test: whole, byte by byte and
// in random pieces.
TEST(EightBitUtf8Scan, GivesTheSameAnswerHoweverTheTextIsCut) {
  std::mt19937 random(52);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The sample stands once before a letter and once at the very end, so a sequence cut short is
    // met in both places.
    const std::string text = std::string("ab") + std::string(c.text) + "cd" + std::string(c.text);
    for (int way = 0; way < 3; ++way) {
      EightBitUtf8Scan scan;
      for (size_t at = 0; at < text.size();) {
        // A piece may reach past the end of the text; substr cuts it there and the loop then
        // stops.
        const size_t piece = way == 0 ? text.size() : way == 1 ? 1 : 1 + random() % 5;
        scan.Feed(std::string_view(text).substr(at, piece));
        at += piece;
      }
      EXPECT_EQ(scan.Result(), IsEightBitUtf8(text)) << way;
    }
  }
}

}  // namespace
}  // namespace taruvo
