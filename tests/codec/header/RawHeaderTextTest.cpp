#include "codec/header/RawHeaderText.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(IsEightBitUtf8, AcceptsOnlyWellFormedUtf8WithHighBytes) {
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
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsEightBitUtf8(c.text), c.utf8);
  }
}

}  // namespace
}  // namespace taruvo
