/*
 * Measures how far a comment or quoted string reaches from the start of a header text, delimiters
 * included. Each case is measured twice, once with a NUL ending the text and once with it as an
 * ordinary character. Unterminated spans run to the end of the text.
 */
#include "foundation/text/HeaderSpans.h"

#include <gtest/gtest.h>

#include <string_view>

namespace taruvo {
namespace {

using namespace std::string_view_literals;

struct SpanCase {
  const char* name;
  std::string_view text;
  size_t endsText;  // the length when a NUL ends the text
  size_t isText;    // the length when a NUL is an ordinary character
};

TEST(HeaderSpans, Comments) {
  // The sv suffix keeps the embedded NULs. In the escaped NUL case the span stops after the
  // backslash, at 3, or runs on to the closing parenthesis, at 6.
  const SpanCase kCases[] = {
      {"plain", "(a) b", 3, 3},
      {"nested", "(a (b) c) d", 9, 9},
      {"escaped parenthesis", "(a \\) b) c", 8, 8},
      {"unterminated", "(a (b)", 6, 6},
      {"backslash at the end", "(a\\", 3, 3},
      {"NUL inside", "(a\0b) c"sv, 2, 5},
      {"escaped NUL", "(a\\\0b) c"sv, 3, 6},
  };
  for (const SpanCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HeaderCommentLength(c.text, NulInSpan::kEndsText), c.endsText);
    EXPECT_EQ(HeaderCommentLength(c.text, NulInSpan::kIsText), c.isText);
  }
}

TEST(HeaderSpans, QuotedStrings) {
  const SpanCase kCases[] = {
      {"plain", "\"a b\" c", 5, 5},
      {"escaped quote", "\"a \\\" b\" c", 8, 8},
      {"parenthesis inside", "\"(a\" b", 4, 4},
      {"unterminated", "\"a b", 4, 4},
      {"backslash at the end", "\"a\\", 3, 3},
      {"NUL inside", "\"a\0b\" c"sv, 2, 5},
  };
  for (const SpanCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HeaderQuotedLength(c.text, NulInSpan::kEndsText), c.endsText);
    EXPECT_EQ(HeaderQuotedLength(c.text, NulInSpan::kIsText), c.isText);
  }
}

TEST(HeaderSpans, Utf16MeasuresTheSame) {
  // Lengths count UTF-16 units, not bytes: two parentheses, two ideographs, a blank and the three
  // units of the inner comment make 8.
  EXPECT_EQ(HeaderCommentLength(u"(日本 (語)) x"sv, NulInSpan::kIsText), 8u);
  EXPECT_EQ(HeaderQuotedLength(u"\"日\\\"本\" x"sv, NulInSpan::kIsText), 6u);
}

}  // namespace
}  // namespace taruvo
