/*
 * Splits header text into atoms, specials and quoted strings, with flags that decide whether
 * comments are skipped and quoted strings stay whole. NextHeaderToken takes one token per call and
 * moves the caller's view behind it, so the same view must be passed again to go on. A false
 * result means that no token is left.
 */
#include "foundation/text/HeaderTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taruvo {
namespace {

// The view is taken by value because the loop consumes it; the caller's own view stays where it
// was.
std::vector<std::string> Tokens(std::string_view text, bool skipComments, bool quotedStrings) {
  std::vector<std::string> tokens;
  std::string_view token;
  while (NextHeaderToken(text, token, skipComments, quotedStrings)) tokens.emplace_back(token);
  return tokens;
}

TEST(HeaderTokens, SplitsValuesIntoTokens) {
  struct Case {
    const char* name;
    std::string_view text;
    bool skipComments;
    bool quotedStrings;
    std::vector<std::string> tokens;
  };
  // A special is a token of its own even without blanks around it, so 10:20 gives three tokens,
  // while the plus sign stays in the atom +0900. The literal with \x7f is split before b, since b
  // would otherwise be read as a further hex digit.
  const Case kCases[] = {
      {"date", "Mon, 5 Jun 2023 10:20:30 +0900", true, false,
       {"Mon", ",", "5", "Jun", "2023", "10", ":", "20", ":", "30", "+0900"}},
      {"comment skipped", "a (b c) d", true, true, {"a", "d"}},
      {"nested comment", "a (b (c) d) e", true, true, {"a", "e"}},
      {"escaped paren in comment", "a (b \\) c) d", true, true, {"a", "d"}},
      {"unterminated comment", "a (b c", true, true, {"a"}},
      {"comment kept as specials", "a (b)", false, true, {"a", "(", "b", ")"}},
      {"comment ends atom", "a(b)c", true, true, {"a", "c"}},
      {"quoted string whole", "x \"a \\\" b\" y", true, true, {"x", "\"a \\\" b\"", "y"}},
      {"unterminated quoted", "x \"a b", true, true, {"x", "\"a b"}},
      {"quote as special", "\"a b\"", true, false, {"\"", "a", "b", "\""}},
      {"every special", "\"(),./:;<>@[\\]", false, false,
       {"\"", "(", ")", ",", ".", "/", ":", ";", "<", ">", "@", "[", "\\", "]"}},
      {"address", "Taro <taro@example.jp>", true, true,
       {"Taro", "<", "taro", "@", "example", ".", "jp", ">"}},
      {"high bytes are atom bytes", "\x93\xfa\x96\x7b \x82\xa0", true, true,
       {"\x93\xfa\x96\x7b", "\x82\xa0"}},
      {"control bytes and DEL are blanks", "a\x01\x1f\x7f" "b\tc\r\nd", true, true,
       {"a", "b", "c", "d"}},
      {"blanks and comment only", "  (just a comment)  ", true, true, {}},
      {"empty", "", true, true, {}},
      {"NUL ends the text", std::string_view("a b\0c d", 7), true, true, {"a", "b"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tokens(c.text, c.skipComments, c.quotedStrings), c.tokens);
  }
}

TEST(HeaderTokens, LeavesTokenAloneAtTheEndAndCursorBehindEachToken) {
  std::string_view cursor = "ab  , (c)";
  std::string_view token;
  // The cursor stops directly behind the token. Blanks in front of the next token are skipped by
  // the next call, not by this one.
  ASSERT_TRUE(NextHeaderToken(cursor, token, true, true));
  EXPECT_EQ(token, "ab");
  EXPECT_EQ(cursor, "  , (c)");
  ASSERT_TRUE(NextHeaderToken(cursor, token, true, true));
  EXPECT_EQ(token, ",");
  EXPECT_EQ(cursor, " (c)");
  // The remaining comment is skipped and nothing follows, so the cursor is used up while token
  // still holds the comma of the call before.
  EXPECT_FALSE(NextHeaderToken(cursor, token, true, true));
  EXPECT_EQ(token, ",");
  EXPECT_TRUE(cursor.empty());
}

TEST(HeaderTokens, EscapeAtTheVeryEndDoesNotReadPastTheText) {
  const std::string text = "\"abc\\";  // owned buffer, so ASan sees any overrun
  std::string_view cursor(text.data(), text.size());
  std::string_view token;
  ASSERT_TRUE(NextHeaderToken(cursor, token, true, true));
  // An unterminated quoted string is returned whole, with its opening quote and the final
  // backslash.
  EXPECT_EQ(token, text);
  // A named string, because the cursor only views it and must not outlive it.
  const std::string comment = "(abc\\";
  cursor = comment;
  EXPECT_FALSE(NextHeaderToken(cursor, token, true, true));
}

}  // namespace
}  // namespace taruvo
