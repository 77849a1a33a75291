/*
 * Checks the address grammar at three levels: the tokenizer, the split at top-level commas, and
 * the full parse into address and raw name. One corpus of header texts drives the byte form of the
 * parser and, where the text is ASCII, the UTF-16 form, so both must agree on the same expected
 * entries. The quoting helpers are tested together with the parser, because a quoted name has to
 * survive being parsed again.
 */
#include "codec/header/AddressList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

// Both views point at string literals, which outlive the static table that holds them.
struct Expected {
  std::u16string_view address;
  std::string_view rawName;
};

struct ListCase {
  const char* name;
  // A view rather than a C string, since one row has a NUL inside and needs its length given: 23
  // bytes with the NUL at offset 10, so that there is text behind the point where parsing has to
  // stop.
  std::string_view text;
  std::vector<Expected> entries;
};

// A corpus of address lists as they appear in headers.
const std::vector<ListCase>& AddressCorpus() {
  // A name comes from the text before the angle bracket, or else from the first comment; groups
  // yield their members and lose their own name. Without angle brackets the words themselves form
  // the address with the blanks squeezed out, so Just Name gives JustName. An unterminated quote
  // swallows the rest of the list, commas included. Raw names keep their bytes, while addresses
  // are decoded: the bytes 8E 52 become U+5C71, and UTF-8 is recognized as well.
  static const std::vector<ListCase> kCases = {
      {"name and angle address", "Taro Yamada <taro@example.jp>", {{u"taro@example.jp", "Taro Yamada"}}},
      {"bare address with comment", "taro@example.jp (Taro Yamada)", {{u"taro@example.jp", "Taro Yamada"}}},
      {"first comment wins", "a@example.jp (First) (Second)", {{u"a@example.jp", "First"}}},
      {"comment inside angle brackets", "Name <a@ex.jp (inner)>", {{u"a@ex.jp", "Name"}}},
      {"only a comment names it", "<a@ex.jp> ( Inner \\) name )", {{u"a@ex.jp", "Inner ) name"}}},
      {"quoted comma", "\"Yamada, Taro\" <taro@example.jp>, hanako@example.jp",
       {{u"taro@example.jp", "Yamada, Taro"}, {u"hanako@example.jp", ""}}},
      {"escaped quote", "\"Joe \\\"Q\\\" Public\" <jq@example.com>", {{u"jq@example.com", "Joe \"Q\" Public"}}},
      {"partly quoted name", "Joe \"Q\" Public <jq@example.com>", {{u"jq@example.com", "Joe \"Q\" Public"}}},
      {"empty group", "Undisclosed recipients:;", {}},
      {"empty group then address", "Group:;, x@example.com", {{u"x@example.com", ""}}},
      {"group with members", "Friends: a@x.jp, \"B\" <b@x.jp>;, c@x.jp",
       {{u"a@x.jp", ""}, {u"b@x.jp", "B"}, {u"c@x.jp", ""}}},
      // RFC 5322 section 4.4: obsolete routes are read and dropped.
      {"route address", "Mary Smith <@machine.tld:mary@example.net>", {{u"mary@example.net", "Mary Smith"}}},
      {"route of two domains", "<@a.example,@b.example:joe@c.example>, x@y.jp",
       {{u"joe@c.example", ""}, {u"x@y.jp", ""}}},
      {"route after a group name", "G: Jo <@a.example:jo@b.example>;, x@y.jp",
       {{u"jo@b.example", "Jo"}, {u"x@y.jp", ""}}},
      {"group name inside brackets", "<Undisclosed-Recipient:@host;>", {}},
      {"group name inside brackets, then address", "<Undisclosed-Recipient:;>, x@y.jp", {{u"x@y.jp", ""}}},
      {"domain literal", "user@[192.168.0.1]", {{u"user@[192.168.0.1]", ""}}},
      {"comma inside domain literal", "u@[1.2.3.4 , x], v@y", {{u"u@[1.2.3.4 , x]", ""}, {u"v@y", ""}}},
      {"bracket not after at sign", "[x] <a@b.jp>", {{u"a@b.jp", "[x]"}}},
      {"blanks trimmed, inner kept", "  Taro   Yamada   <  taro@example.jp  >  ",
       {{u"taro@example.jp", "Taro   Yamada"}}},
      {"missing closing bracket", "Name <a@b.jp", {{u"a@b.jp", "Name"}}},
      {"last angle address counts", "A <b> <c@d.jp>", {{u"c@d.jp", "A <b>"}}},
      {"empty elements", ",, a@b.jp ,,", {{u"a@b.jp", ""}}},
      {"semicolon separates", "a@b.jp;c@d.jp", {{u"a@b.jp", ""}, {u"c@d.jp", ""}}},
      {"comment only", "(nobody)", {}},
      {"words without address", "Just Name", {{u"JustName", ""}}},
      {"unterminated quote runs to the end", "\"Never closed <a@b.jp>, c@d.jp",
       {{u"\"Never closed <a@b.jp>, c@d.jp", ""}}},
      {"unterminated comment", "a@b.jp (open, c@d.jp", {{u"a@b.jp", "(open, c@d.jp"}}},
      {"encoded word kept raw", "=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <y@ex.jp>",
       {{u"y@ex.jp", "=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?="}}},
      {"shift_jis name", "\x8e\x52\x93\x63 \x91\xbe\x98\x59 <yamada@ex.jp>",
       {{u"yamada@ex.jp", "\x8e\x52\x93\x63 \x91\xbe\x98\x59"}}},
      {"utf-8 name", "\xe5\xb1\xb1\xe7\x94\xb0 <yamada@ex.jp>", {{u"yamada@ex.jp", "\xe5\xb1\xb1\xe7\x94\xb0"}}},
      {"8-bit bytes in the address", "\x8e\x52@ex.jp", {{u"\u5c71@ex.jp", ""}}},
      {"utf-8 address", "m\xc3\xa4ry@ex.jp", {{u"m\u00e4ry@ex.jp", ""}}},
      {"folded blanks", "a@b.jp,\r\n\tc@d.jp", {{u"a@b.jp", ""}, {u"c@d.jp", ""}}},
      {"nul ends the text", std::string_view("a@b.jp, c@\0d.jp, e@f.jp", 23), {{u"a@b.jp", ""}, {u"c@", ""}}},
      {"empty", "", {}},
  };
  return kCases;
}

void ExpectEntries(const std::vector<ADDRESS_NAME>& got, const std::vector<Expected>& expected) {
  // A failed ASSERT leaves this helper but not the calling test, so the remaining corpus rows
  // still run. It also guards the indexing below.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].address, expected[i].address);
    EXPECT_EQ(got[i].rawDisplayName, expected[i].rawName);
    // The parser delivers just the raw name; the decoded one is filled in by
    // CMailHeaderInfo::Parse.
    EXPECT_TRUE(got[i].displayName.empty());
  }
}

TEST(ParseAddressList, ByteFormParsesTheCorpus) {
  for (const ListCase& c : AddressCorpus()) {
    SCOPED_TRACE(c.name);
    std::vector<ADDRESS_NAME> got;
    ParseAddressList(c.text, got);
    ExpectEntries(got, c.entries);
  }
}

TEST(ParseAddressList, Utf16FormAgreesOnTheAsciiCorpus) {
  for (const ListCase& c : AddressCorpus()) {
    // Rows with 8-bit bytes are left out, as some hold UTF-8 that a CP932 conversion would
    // misread. The ASCII rows are merely widened, so the same expected entries apply.
    if (std::any_of(c.text.begin(), c.text.end(), [](char b) { return (b & 0x80) != 0; })) continue;
    SCOPED_TRACE(c.name);
    std::vector<ADDRESS_NAME> got;
    ParseAddressList(Cp932ToUtf16(c.text), got);
    ExpectEntries(got, c.entries);
  }
}

TEST(ParseAddressList, Utf16NamesBecomeCp932RawNames) {
  std::vector<ADDRESS_NAME> got;
  // U+3000 is the ideographic space. The one between the names is kept and becomes the bytes 81
  // 40; the one before the angle bracket is trimmed like an ordinary blank.
  ParseAddressList(u"\u5c71\u7530\u3000\u592a\u90ce\u3000<yamada@ex.jp>", got);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].address, u"yamada@ex.jp");
  EXPECT_EQ(got[0].rawDisplayName, "\x8e\x52\x93\x63\x81\x40\x91\xbe\x98\x59");
}

TEST(ParseAddressList, AppendsAndNeverClears) {
  std::vector<ADDRESS_NAME> got;
  ParseAddressList("a@b.jp", got);
  // The first entry must survive the second call, so that several header lines of one name can be
  // gathered in one vector.
  ParseAddressList("c@d.jp, e@f.jp", got);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].address, u"e@f.jp");
}

TEST(ParseAddressList, ReadsTenThousandAddressesOnOneLine) {
  std::string line;
  for (int i = 0; i < 10000; ++i) {
    if (i != 0) line += ", ";
    const std::string n = std::to_string(i);
    // Odd entries carry a comma inside their quotes, which would push the count past 10000 if it
    // split the list.
    line += (i % 2 == 0) ? "user" + n + "@example.com"
                         : "\"Name, " + n + "\" <user" + n + "@example.com>";
  }
  std::vector<ADDRESS_NAME> got;
  ParseAddressList(line, got);
  ASSERT_EQ(got.size(), 10000u);
  // The step is odd, so the samples 0, 997, 1994 and so on alternate between the plain and the
  // quoted form.
  for (int i = 0; i < 10000; i += 997) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(got[i].address, Cp932ToUtf16("user" + n + "@example.com"));
    EXPECT_EQ(got[i].rawDisplayName, (i % 2 == 0) ? "" : "Name, " + n);
  }
}

TEST(AddressQuoting, QuotedNamesRoundTrip) {
  const std::u16string_view kNames[] = {
      u"plain", u"with \"quote\"", u"back\\slash", u"comma, inside", u"(paren) <angle>",
      u"trailing backslash\\", u"\"\"", u"\u5c71\u7530 \u592a\u90ce",
  };
  for (const std::u16string_view name : kNames) {
    SCOPED_TRACE(Utf16ToCp932(name));
    EXPECT_EQ(UnquoteString(QuoteString(name)), name);
    std::vector<ADDRESS_NAME> got;
    // The second address shows that the quoted name ended where it should. With the trailing
    // backslash row, the backslash must be doubled, or it would escape the closing quote and the
    // rest of the list would be swallowed.
    ParseAddressList(QuoteString(name) + u" <a@b.jp>, c@d.jp", got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].rawDisplayName, Utf16ToCp932(name));
    EXPECT_EQ(got[0].address, u"a@b.jp");
    const std::string bytes = Utf16ToCp932(name);
    EXPECT_EQ(UnquoteString(QuoteString(std::string_view(bytes))), bytes);
  }
}

TEST(AddressQuoting, QuoteUnquoteAndUnwrapEdgeCases) {
  EXPECT_EQ(QuoteString(std::string_view("a\\b\"c")), "\"a\\\\b\\\"c\"");
  EXPECT_EQ(QuoteString(std::string_view("")), "\"\"");
  struct Case { const char* name; std::string_view in; std::string_view unquoted; std::string_view unwrapped; };
  // Each function changes just text that has both of its delimiters and returns anything else as
  // it is. A lone quote character is first and last at once, yet is no pair. Unquoting resolves an
  // escaped quote but drops a bare one, so "a"b" gives ab. Unwrapping removes the outer
  // parentheses and the backslash of an escape, and keeps nested parentheses.
  constexpr Case kCases[] = {
      {"not both quotes", "\"abc", "\"abc", "\"abc"},
      {"single quote char", "\"", "\"", "\""},
      {"inner escaped quote", "\"a\\\"b\"", "a\"b", "\"a\\\"b\""},
      {"inner bare quote removed", "\"a\"b\"", "ab", "\"a\"b\""},
      {"backslash at the end", "\"ab\\", "\"ab\\", "\"ab\\"},
      {"comment", "(a\\)b)", "(a\\)b)", "a)b"},
      {"comment with nested", "(a (b) c)", "(a (b) c)", "a (b) c"},
      {"empty comment", "()", "()", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnquoteString(c.in), c.unquoted);
    EXPECT_EQ(UnwrapComment(c.in), c.unwrapped);
  }
}

TEST(AddressQuoting, QuoteIfSpecialQuotesOnlySpecials) {
  // Dots, slashes and quotes call for quoting; blanks and 8-bit bytes do not, so a CP932 name
  // passes through unchanged.
  EXPECT_EQ(QuoteIfSpecial("Taro Yamada"), "Taro Yamada");
  EXPECT_EQ(QuoteIfSpecial("T. Yamada"), "\"T. Yamada\"");
  EXPECT_EQ(QuoteIfSpecial("a/b"), "\"a/b\"");
  EXPECT_EQ(QuoteIfSpecial("\x8e\x52\x93\x63"), "\x8e\x52\x93\x63");
  EXPECT_EQ(QuoteIfSpecial("say \"hi\""), "\"say \\\"hi\\\"\"");
}

TEST(NextAddressToken, TokensCoverTheTextWithoutGaps) {
  const std::string_view kTexts[] = {
      "\"Yamada, Taro\" <taro@example.jp>, (c (nested) \\) x) u@[1.2 .3]",
      "\"unterminated \\\" quote", "(unterminated (comment)", "u@[unterminated literal",
      "a\\", "\"ends in backslash\\", "\t \t", "[x]@[y]",
  };
  for (const std::string_view text : kTexts) {
    SCOPED_TRACE(text);
    std::string_view cursor = text;
    std::string_view previous;
    std::string joined;
    while (!cursor.empty()) {
      // The call takes the token off the front of the cursor. Joined together the tokens must give
      // back the text byte for byte, even where a quote, comment or domain literal is left open.
      const std::string_view token = NextAddressToken(cursor, previous);
      // An empty token would leave the cursor in place and the loop would not end.
      ASSERT_FALSE(token.empty());
      joined += token;
      // Blank tokens do not replace previous, so a bracket separated from its at sign by blanks is
      // still judged by the at sign.
      if (token.find_first_not_of(" \t") != std::string_view::npos) previous = token;
    }
    EXPECT_EQ(joined, text);
  }
}

TEST(NextAddressToken, DomainLiteralOnlyAfterTheAtSign) {
  std::string_view cursor = "[a b]";
  EXPECT_EQ(NextAddressToken(cursor, "@"), "[a b]");
  // The first call moved the cursor past the literal, so it is set anew. With another previous
  // token the same bracket comes out alone, as an ordinary character.
  cursor = "[a b]";
  EXPECT_EQ(NextAddressToken(cursor, "x"), "[");
  std::u16string_view wide = u"(a) b";
  EXPECT_EQ(NextAddressToken(wide, u""), u"(a)");
  // The wide cursor is deliberately not reset: it already stands behind the comment, at the blank.
  EXPECT_EQ(NextAddressToken(wide, u"(a)"), u" ");
}

TEST(SplitAddressList, SplitsAtTopLevelCommasOnly) {
  struct Case { const char* name; std::string_view text; std::vector<std::string> parts; };
  // Quotes and comments protect a comma; angle brackets and groups do not. Blanks and empty parts
  // are kept, so empty text yields one empty part, unlike ParseAddressList, which drops empty
  // elements.
  const Case kCases[] = {
      {"empty", "", {""}},
      {"trailing comma", "a@b,", {"a@b", ""}},
      {"quoted comma", "\"Y, T\" <t@x>, h@x", {"\"Y, T\" <t@x>", " h@x"}},
      {"comment comma", "a@b (x, y), c@d", {"a@b (x, y)", " c@d"}},
      {"comma in angle brackets splits", "N <a,b@c>", {"N <a", "b@c>"}},
      {"group punctuation is ordinary", "G: a@b, c@d;", {"G: a@b", " c@d;"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> parts;
    SplitAddressList(c.text, parts);
    EXPECT_EQ(parts, c.parts);
  }
  std::vector<std::u16string> wide;
  SplitAddressList(u"a, b", wide);
  EXPECT_EQ(wide, (std::vector<std::u16string>{u"a", u" b"}));
}

}  // namespace
}  // namespace taruvo
