/*
 * Checks how texts are cut into lines, comma items and command-line tokens, and how they are put
 * together again. The splitters fill a list or string owned by the caller and replace what it
 * held. NextLine and NextCommandLineToken yield one piece per call and keep their place in a
 * variable of the caller, which must be passed on unchanged between calls.
 */
#include "foundation/text/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taruvo {
namespace {

using Lines = std::vector<std::u16string>;

TEST(TextLines, SplitsLinesAtEveryLineEnd) {
  struct Case {
    const char* name;
    std::u16string_view text;
    Lines lines;
  };
  // A line end closes a line and does not open another: "\n\n" gives two empty lines, not three,
  // and empty text gives none. CR LF counts as one end, LF CR as two.
  const Case kCases[] = {
      {"empty line in the middle", u"x\r\n\r\ny\r\n", {u"x", u"", u"y"}},
      {"all three line ends", u"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
      {"LF CR is two line ends", u"a\n\rb", {u"a", u"", u"b"}},
      {"no final line end", u"a", {u"a"}},
      {"one line end only", u"\r\n", {u""}},
      {"two line ends", u"\n\n", {u"", u""}},
      {"empty text", u"", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Lines lines = {u"left over"};
    SplitLinesInto(lines, c.text);
    EXPECT_EQ(lines, c.lines);

    // NextLine consumes this view as it goes, so it works on a copy and c.text stays whole. Its
    // lines must match those of SplitLinesInto.
    std::u16string_view cursor = c.text;
    Lines viaNext;
    std::u16string line;
    while (NextLine(cursor, line)) viaNext.push_back(line);
    EXPECT_EQ(viaNext, c.lines);
  }
  std::vector<std::string> ansi = {"left over"};
  SplitAnsiLines(ansi, "\x82\xA0\r\n\r\nb");
  EXPECT_EQ(ansi, (std::vector<std::string>{"\x82\xA0", "", "b"}));
}

TEST(TextLines, SplitsCommaLists) {
  struct Case {
    const char* name;
    std::u16string_view text;
    Lines items;
  };
  // A comma separates only when something stands before it. After "a," is taken from "a,,b" the
  // rest is ",b", which starts with a comma and so becomes one item.
  const Case kCases[] = {
      {"plain", u"a,b,c", {u"a", u"b", u"c"}},
      {"comma at the front keeps the rest whole", u"a,,b", {u"a", u",b"}},
      {"trailing comma adds nothing", u"a,", {u"a"}},
      {"leading comma", u",a,b", {u",a,b"}},
      {"blanks are kept", u" a , b", {u" a ", u" b"}},
      {"empty", u"", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Lines items = {u"left over"};
    SplitCommaList(c.text, items);
    EXPECT_EQ(items, c.items);
  }
}

TEST(TextLines, Joins) {
  // The separator follows each line, the last included, so an empty list gives an empty text and
  // not a lone line end.
  EXPECT_EQ(JoinLines({u"a", u"b"}, u"\r\n"), u"a\r\nb\r\n");
  EXPECT_EQ(JoinLines({}, u"\r\n"), u"");
  EXPECT_EQ(JoinAnsiLines({"a", ""}, ";"), "a;;");
  EXPECT_EQ(ConcatStrings({u"a", u"", u"bc"}), u"abc");
  // Each CR and each LF turns into its own space, so CR LF leaves two and the length stays at 8.
  EXPECT_EQ(JoinLinesWithSpaces("a\r\nb\rc\nd"), "a  b c d");
}

TEST(TextLines, ConvertsLineEndsToCrLf) {
  struct Case {
    const char* name;
    std::u16string_view in;
    std::u16string_view out;
  };
  // A CR directly before an LF belongs to it: "\r\r\n" is a lone CR and then a pair, two line
  // ends. Text already in CR LF form passes through unchanged.
  const Case kCases[] = {
      {"LF", u"a\nb", u"a\r\nb"},
      {"CR", u"a\rb\r", u"a\r\nb\r\n"},
      {"CR LF stays", u"a\r\nb", u"a\r\nb"},
      {"LF CR", u"\n\r", u"\r\n\r\n"},
      {"CR CR LF", u"\r\r\n", u"\r\n\r\n"},
      {"none", u"abc", u"abc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToCrLfText(c.in), c.out);
  }
}

TEST(TextLines, ReadsCommandLineTokens) {
  struct Case {
    const char* name;
    std::u16string_view line;
    std::vector<std::u16string> tokens;
  };
  // A closing quote ends its token even without a blank after it, so "a b"c gives two tokens.
  const Case kCases[] = {
      {"plain", u"-S  data\tdir", {u"-S", u"data", u"dir"}},
      {"quoted with blanks", u"\"my data\" -A", {u"my data", u"-A"}},
      {"quote runs to the next quote", u"\"a b\"c d", {u"a b", u"c", u"d"}},
      {"unclosed quote runs to the end", u"x \"a b", {u"x", u"a b"}},
      {"blanks only", u" \t ", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> tokens;
    std::size_t position = 0;
    std::u16string token;
    // An empty token marks the end of the line; the bound keeps the test from hanging should the
    // position stop advancing.
    for (int guard = 0; guard < 10; ++guard) {
      NextCommandLineToken(c.line, token, position);
      if (token.empty()) break;
      tokens.push_back(token);
    }
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(position, c.line.size());
  }
  std::u16string token = u"x";
  // A position beyond the 3 characters is accepted and gives an empty token, clearing the old one.
  std::size_t position = 99;
  NextCommandLineToken(u"abc", token, position);
  EXPECT_EQ(token, u"");
}

TEST(TextLines, EnclosesInQuotes) {
  // A quote inside is doubled and the whole enclosed, so 3 characters become 6.
  EXPECT_EQ(EncloseInQuotes(u"a\"b", u'"'), u"\"a\"\"b\"");
  EXPECT_EQ(EncloseInQuotes(u"", u'\''), u"''");
  EXPECT_EQ(EncloseInQuotes(u"it's", u'\''), u"'it''s'");
}

}  // namespace
}  // namespace taruvo
