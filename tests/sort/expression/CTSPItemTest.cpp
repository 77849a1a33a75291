// Match expressions: their canonical text or the exact message for a table
// of texts, and one tree giving the same answers over UTF-16 text, code
// page 932 bytes and file ranges of both.
#include "sort/expression/CTSPItem.h"

#include <gtest/gtest.h>

#include "foundation/files/CXXFile.h"
#include "platform/text/Cp932.h"
#include "sort/expression/MatchTokens.h"
#include "sort/searcher/CStringSearcherList.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

struct ExpressionCase {
  const char* name;
  std::u16string text;
  std::u16string result;  // the canonical text, or the message
  bool parses;
};

// The message for an error at a known token: the general message followed by that token in
// quotation marks. Where the text simply ends too early there is no token to name, and the cases
// expect kMatchErrorMessage alone.
std::u16string ExpectedTokenError(std::u16string_view token) {
  return std::u16string(kMatchErrorMessage) + u'"' + std::u16string(token) + u'"';
}

TEST(CTSPItemTest, CanonicalTextOrMessage) {
  const std::u16string longString(81, u'x');
  // Ten thousand open parentheses before one operand, to show that deep nesting ends in a message
  // and not in an exhausted stack.
  std::u16string deep(10000, u'(');
  deep += u"a";
  std::u16string huge;
  while (huge.size() < 1000000) huge += u"abc OR ";
  // The loop stops at the first multiple of seven characters past a million, 1,000,006, with OR as
  // the last word. The z gives that OR its right operand, so size is the only thing left to
  // refuse.
  huge += u"z";
  const ExpressionCase cases[] = {
      {"AND binds tighter", u"a b OR c", u"((\"a\" AND \"b\") OR \"c\")", true},
      {"OR then implicit AND", u"a OR b c", u"(\"a\" OR (\"b\" AND \"c\"))", true},
      {"left to right", u"a OR b OR c", u"((\"a\" OR \"b\") OR \"c\")", true},
      {"double NOT", u"NOT NOT a", u"\"a\"", true},
      {"NOT of a negated group", u"NOT (NOT a)", u"\"a\"", true},
      {"negated group", u"(NOT a)", u"NOT \"a\"", true},
      {"negated operator", u"NOT (a OR b)", u"NOT(\"a\" OR \"b\")", true},
      {"quoted AND is a string", u"\"AND\"", u"\"AND\"", true},
      {"lower-case and", u"a and b", u"(\"a\" AND \"b\")", true},
      {"full-width and", u"a ａｎｄ b", u"(\"a\" AND \"b\")", true},
      {"full-width AND and parentheses", u"（a ＡＮＤ b）", u"(\"a\" AND \"b\")", true},
      {"doubled quotation mark", u"\"a\"\"b\"", u"\"a\"\"b\"", true},
      {"right quotation mark opens", u"”x y”", u"\"x y\"", true},
      {"unclosed quote runs to the end", u"\"a b", u"\"a b\"", true},
      {"combining mark composed", u"か\u3099", u"\"が\"", true},
      {"open group closed at the end", u"(a OR b", u"(\"a\" OR \"b\")", true},
      {"blanks only", u" \u3000\t", kMatchNoTokenMessage, false},
      {"extra close", u") a", ExpectedTokenError(u")"), false},
      {"close after operand outside group", u"a )", kMatchExtraCloseMessage, false},
      {"close after operator", u"(a AND )", ExpectedTokenError(u")"), false},
      {"ends after operator", u"(a AND", kMatchErrorMessage, false},
      {"trailing NOT", u"a NOT", kMatchErrorMessage, false},
      {"operator first", u"OR a", ExpectedTokenError(u"OR"), false},
      {"81 characters", longString, ExpectedTokenError(longString), false},
      {"quoted blanks only", u"\"  \"", ExpectedTokenError(u"\"  \""), false},
      {"nested 10,000 deep", deep, kMatchErrorMessage, false},
      {"a megabyte of strings", huge, kMatchErrorMessage, false},
  };
  for (const ExpressionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string error;
    const auto tree = CTSPItem::Create(c.text, error, false, false, true);
    ASSERT_EQ(tree != nullptr, c.parses);
    // One column serves both outcomes: the tree's canonical text when it parsed, otherwise the
    // message Create left in error.
    EXPECT_EQ(tree ? tree->ToText() : error, c.result);
  }
}

TEST(CTSPItemTest, SortingSwitchesFindBlanksInsideQuotes) {
  std::u16string error;
  const auto tree = CTSPItem::Create(u"\"a b\"", error, false, false, true);
  ASSERT_TRUE(tree);
  // The blank inside the quotes matches no blank, an ASCII one or an ideographic one. A hyphen is
  // not a blank, so "a-b" stays unmatched.
  for (std::u16string_view text : {u"ab", u"a b", u"a\u3000b"}) {
    EXPECT_TRUE(tree->Evaluate(MatchSource::Text(text)));
  }
  EXPECT_FALSE(tree->Evaluate(MatchSource::Text(u"a-b")));
}

TEST(CTSPItemTest, ConstantWithoutSource) {
  std::u16string error;
  // With no text to search, a plain string counts as found, and NOT still turns that round.
  EXPECT_TRUE(CTSPItem::Create(u"a", error, false, false, true)->Evaluate(MatchSource{}));
  EXPECT_FALSE(CTSPItem::Create(u"NOT a", error, false, false, true)->Evaluate(MatchSource{}));
}

TEST(CTSPItemTest, SameAnswerOverEverySource) {
  std::u16string error;
  // AND binds tighter than OR and is implied before NOT, so this reads: one of the first two words
  // without 迷惑, or else the string x"y.
  const auto tree = CTSPItem::Create(u"(検索 OR ガイド) NOT 迷惑 OR \"x\"\"y\"", error, false, false, true);
  ASSERT_TRUE(tree) << std::string(error.begin(), error.end());
  // A kana and a separate sound mark (カ゛) is left out: only the UTF-16
  // searcher joins them into the voiced kana.
  const std::u16string texts[] = {
      u"全文検索の説明",  u"ガイド", u"ｶﾞｲﾄﾞ", u"迷惑な検索", u"x\"y", u"何もない", u"",
      std::u16string(70000, u'あ') + u"検索",
  };
  test::TempDir dir;
  // The last text puts its only match behind 70,000 kana, 140,000 bytes in either encoding. That
  // is beyond the 0x10000 given to the files below, so a search that stopped after that much would
  // miss it.
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(text.size());
    // The UTF-16 answer is the yardstick for the other three sources. The loop therefore proves
    // agreement only; the two checks after it pin down what the answers are.
    const bool expected = tree->Evaluate(MatchSource::Text(text));
    const std::string bytes = Utf16ToCp932(text);
    EXPECT_EQ(tree->Evaluate(MatchSource::Cp932(bytes)), expected);
    // The three bytes in front make the range start at offset 3, so a search that ignored the
    // offset, or expected UTF-16 units at even file positions, would give itself away.
    test::WriteFileBytes(dir / "wide", "pad" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    test::WriteFileBytes(dir / "bytes", "pad" + bytes);
    CXXFile wide(0x10000), narrow(0x10000);
    ASSERT_TRUE(wide.Open(dir / "wide", 0));
    ASSERT_TRUE(narrow.Open(dir / "bytes", 0));
    // The length of a range is in bytes for both kinds of file, hence the doubling for UTF-16.
    EXPECT_EQ(tree->Evaluate(MatchSource::FileRange(wide, 3, text.size() * 2, true)), expected);
    EXPECT_EQ(tree->Evaluate(MatchSource::FileRange(narrow, 3, bytes.size(), false)), expected);
  }
  EXPECT_TRUE(tree->Evaluate(MatchSource::Text(u"全文検索")));
  // 検索 is found, but 迷惑 is there as well and the alternative x"y is not.
  EXPECT_FALSE(tree->Evaluate(MatchSource::Text(u"迷惑な検索")));
}

TEST(CTSPItemTest, RegistersSearchersLeftToRight) {
  std::u16string error;
  const auto tree = CTSPItem::Create(u"a (b OR NOT c)", error, false, false, true);
  ASSERT_TRUE(tree);
  CStringSearcherList list;
  tree->RegisterSearchers(list);
  // The negated string gets a searcher like the others: NOT changes how its result is used, not
  // whether it is looked for.
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.Searchers()[0]->GetPattern(), u"a");
  EXPECT_EQ(list.Searchers()[2]->GetPattern(), u"c");
}

TEST(CTSPItemTest, Quoting) {
  // Both the ASCII mark and the right quotation mark are doubled inside the pattern, since either
  // can close a string. Unquoting halves them again and leaves a token without quotes as it is.
  EXPECT_EQ(QuoteMatchPattern(u"a\"b”c"), u"\"a\"\"b””c\"");
  EXPECT_EQ(UnquoteMatchToken(u"\"a\"\"b””c\""), u"a\"b”c");
  EXPECT_EQ(UnquoteMatchToken(u"plain"), u"plain");
  // A left quotation mark inside a word does not split it, while the ASCII mark after ")" starts a
  // quoted token of its own.
  EXPECT_EQ(TokenizeMatchExpression(u"a(b)\"c d\"e“f"),
            (std::vector<std::u16string>{u"a", u"(", u"b", u")", u"\"c d\"", u"e“f"}));
}

}  // namespace
}  // namespace taruvo
