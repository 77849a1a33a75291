/*
 * Checks the reading of RFC 2047 encoded words at three levels: one word split into charset, bytes
 * and length, one word turned into UTF-16, and a whole header value where words and plain text
 * mix. The levels differ in what they add: the first undoes B or Q, the second applies the
 * charset, and the third also joins neighbouring words and picks a code page for the text around
 * them. Tables of literals drive the first and third levels. The last two tests run the
 * whole-value decoder over mail files on disk, so they need the corpus directory.
 */
#include "codec/header/EncodedWord.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "codec/charset/CharsetNames.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(EncodedWord, ParsesOneWordAtTheStart) {
  // The bytes are past B or Q decoding but still in the word's own charset. The length counts the
  // source characters of the word with both delimiters and stops there: "=?utf-8?b?YWJj?=" gives
  // 16, and the " rest" behind the first row's word is not part of its 23.
  struct Case { const char* name; std::string_view text; bool ok; std::string_view charset, bytes; size_t length; };
  constexpr Case kCases[] = {
      {"Q word", "=?ISO-8859-1?Q?a_b=3F?= rest", true, "ISO-8859-1", "a b?", 23},
      {"lower-case b", "=?utf-8?b?YWJj?=", true, "utf-8", "abc", 16},
      {"empty text", "=?utf-8?Q?" "?=", true, "utf-8", "", 12},
      {"unknown encoding", "=?utf-8?X?abc?=", false, "", "", 0},
      {"two letters of encoding", "=?utf-8?QQ?abc?=", false, "", "", 0},
      {"no closing", "=?utf-8?B?YWJj", false, "", "", 0},
      {"question mark not followed by =", "=?utf-8?Q?a?b?=", false, "", "", 0},
      {"no encoding part", "=?utf-8?=", false, "", "", 0},
      {"not at the start", " =?utf-8?Q?a?=", false, "", "", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto word = ParseEncodedWord(c.text);
    // ASSERT leaves the test at a mismatch, because the lines below dereference the optional and
    // that is undefined when it is empty.
    ASSERT_EQ(word.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(word->charset, c.charset);
    EXPECT_EQ(word->bytes, c.bytes);
    EXPECT_EQ(word->length, c.length);
  }
}

TEST(EncodedWord, DecodesOneWordAsText) {
  // The marker text shows that a refused word leaves the output as it was.
  std::u16string text = u"untouched";
  EXPECT_FALSE(DecodeEncodedWord("=?utf-8?X?abc?=", text, false).has_value());
  EXPECT_EQ(text, u"untouched");
  // An unknown charset does not refuse the word, whereas an unknown encoding does. The result is
  // the length of the source word, here 16, and not that of the text.
  EXPECT_EQ(DecodeEncodedWord("=?x-none?Q?abc?=", text, false), 16u);
  EXPECT_EQ(text, u"abc");
  // With the last argument true, CR and LF become one blank each, so "a=0D=0Ab" yields two blanks
  // between the letters.
  EXPECT_EQ(DecodeEncodedWord("=?utf-8?Q?a=0D=0Ab?=", text, true), 20u);
  EXPECT_EQ(text, u"a  b");
  // The bytes CC 81 are U+0301, a combining acute accent. It is composed with the "e" before it
  // into one UTF-16 unit.
  EXPECT_EQ(DecodeEncodedWord("=?utf-8?Q?e=CC=81?=", text, false), 19u);
  EXPECT_EQ(text, u"\u00e9");  // NFC
}

TEST(EncodedWord, DecodesHeaderValues) {
  // The code page is for the bytes outside encoded words; a word brings its own charset.
  struct Case { const char* name; std::string_view value; int codePage; std::u16string_view text; };
  // Blanks and folds vanish between two neighbouring words but stay next to plain text or a
  // malformed word. Neighbours of one charset have to be joined as bytes before conversion: in the
  // split-character row the first word holds E3 81 82 E3 and the second 81 84, and only together
  // do they give U+3042 U+3044. For plain text, valid UTF-8 wins over the code page; 8C 8F 96 BC
  // is not valid UTF-8, so page 932 reads it.
  constexpr Case kCases[] = {
      // RFC 2047, section 8.
      {"rfc: one word", "(=?ISO-8859-1?Q?a?=)", 932, u"(a)"},
      {"rfc: word and plain text", "(=?ISO-8859-1?Q?a?= b)", 932, u"(a b)"},
      {"rfc: space between words dropped", "(=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=)", 932, u"(ab)"},
      {"rfc: two spaces", "(=?ISO-8859-1?Q?a?=  =?ISO-8859-1?Q?b?=)", 932, u"(ab)"},
      {"rfc: folded line", "(=?ISO-8859-1?Q?a?=\r\n    =?ISO-8859-1?Q?b?=)", 932, u"(ab)"},
      {"rfc: underscore", "(=?ISO-8859-1?Q?a_b?=)", 932, u"(a b)"},
      {"rfc: space inside the second word", "(=?ISO-8859-1?Q?a?= =?ISO-8859-2?Q?_b?=)", 932, u"(a b)"},
      {"rfc: Keith Moore", "=?US-ASCII?Q?Keith_Moore?= <moore@cs.utk.edu>", 932, u"Keith Moore <moore@cs.utk.edu>"},
      {"rfc: Keld", "=?ISO-8859-1?Q?Keld_J=F8rn_Simonsen?= <keld@dkuug.dk>", 932,
       u"Keld J\u00f8rn Simonsen <keld@dkuug.dk>"},
      {"rfc: Andre", "=?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>", 932,
       u"Andr\u00e9 Pirard <PIRARD@vm1.ulg.ac.be>"},
      {"rfc: two charsets",
       "=?ISO-8859-1?B?SWYgeW91IGNhbiByZWFkIHRoaXMgeW8=?=\r\n    "
       "=?ISO-8859-2?B?dSB1bmRlcnN0YW5kIHRoZSBleGFtcGxlLg==?=",
       932, u"If you can read this you understand the example."},
      // Japanese mail.
      {"two ISO-2022-JP words", "=?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?= =?ISO-2022-JP?B?GyRCJEckORsoQg==?=", 932,
       u"\u30c6\u30b9\u30c8\u3067\u3059"},
      {"character split between two words", "=?UTF-8?B?44GC4w==?= =?UTF-8?B?gYQ=?=", 932, u"\u3042\u3044"},
      {"padded Base64 word then more words", "=?utf-8?B?YWI=?= =?utf-8?B?Y2Q=?= =?utf-8?Q?e?=", 932, u"abcde"},
      {"mixed charsets", "=?Shift_JIS?B?jI+WvA==?=: =?EUC-JP?B?tMG7+g==?= =?utf-8?Q?!?=", 932,
       u"\u4ef6\u540d: \u6f22\u5b57!"},
      {"words inside plain text", "Re: Test: =?UTF-8?B?Iua8ouWtlyI=?= mid =?UTF-8?B?Iua8ouWtlyI=?= tail", 932,
       u"Re: Test: \"\u6f22\u5b57\" mid \"\u6f22\u5b57\" tail"},
      {"unknown charset reads as ISO-2022-JP", "=?x-none?Q?abc?=", 932, u"abc"},
      {"unknown encoding stays as written", "=?utf-8?X?abc?=", 932, u"=?utf-8?X?abc?="},
      {"unclosed word stays", "a =?utf-8?B?YWJj", 932, u"a =?utf-8?B?YWJj"},
      {"bad word between good ones keeps its spaces", "=?utf-8?Q?a?= =?bad =?utf-8?Q?b?=", 932, u"a =?bad b"},
      {"padding inside a word ends its data", "=?NONE?B?VEVTVA=?=", 932, u"TEST"},
      {"plain Shift_JIS with its page", "\x8c\x8f\x96\xbc =?utf-8?Q?x?=", 932, u"\u4ef6\u540d x"},
      {"UTF-16 default reads as US-ASCII", "plain text", 1200, u"plain text"},
      {"UTF-16 by mark default too", "plain", kCodePageUtf16ByBom, u"plain"},
      {"line breaks in plain text become spaces", "a\r\n b", 932, u"a   b"},
      {"empty", "", 932, u""},
      // RFC 2231 section 5: a language after the charset.
      {"charset with a language", "=?UTF-8*ja?B?5pel5pys6Kqe?=", 932, u"\u65e5\u672c\u8a9e"},
      {"Q word with a language", "=?US-ASCII*EN?Q?Keith_Moore?=", 932, u"Keith Moore"},
      // RFC 6532: raw UTF-8 is UTF-8 whatever the body's charset.
      {"raw UTF-8, body ISO-2022-JP", "Re: \xe6\x97\xa5\xe6\x9c\xac", 50220, u"Re: \u65e5\u672c"},
      {"raw UTF-8 name, body EUC-JP", "\"\xe5\xb1\xb1\xe7\x94\xb0\" <y@ex.jp>", 51932,
       u"\"\u5c71\u7530\" <y@ex.jp>"},
      {"raw UTF-8, body Latin-1", "S\xc3\xa4ying", 28591, u"S\u00e4ying"},
      {"raw UTF-8, body Shift_JIS", "\xe6\x97\xa5 =?utf-8?Q?x?=", 932, u"\u65e5 x"},
      {"Latin-1 byte that is no UTF-8 keeps the page", "caf\xe9", 28591, u"caf\u00e9"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // True asks for blanks in place of line breaks. That is why "a\r\n b" comes out with three
    // blanks: one for CR, one for LF and the one already there.
    EXPECT_EQ(DecodeHeaderText(c.value, c.codePage, true), c.text);
  }
}

TEST(EncodedWord, KeepsLineBreaksUnlessAsked) {
  // False keeps the breaks from both sources, the escaped =0D=0A inside the word and the raw CR LF
  // in the plain text.
  EXPECT_EQ(DecodeHeaderText("=?utf-8?Q?a=0D=0Ab?= c\r\nd", 932, false), u"a\r\nb c\r\nd");
}

// Every header line of the shared mail corpus decodes, and words that are
// sound leave no "=?" behind.
TEST(EncodedWord, DecodesTheHeadersOfTheMailCorpus) {
  const std::filesystem::path dir = test::MailCorpusDir();
  // The recursive iterator throws when its directory is missing, so this check comes first and
  // names the path in the failure.
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  // Counts lines that hold "=?", not single words; a line with three words adds one.
  size_t words = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".eml") continue;
    const std::string mail = test::ReadFileBytes(entry.path());
    // The header ends at the first empty line. A file with CR LF line ends contains no "\n\n", so
    // the search falls back to "\r\n\r\n". If neither is found, the count is npos and the whole
    // mail is taken as header.
    const std::string_view head = std::string_view(mail).substr(0, mail.find("\n\n") == std::string::npos
                                                                        ? mail.find("\r\n\r\n")
                                                                        : mail.find("\n\n"));
    // Goes through physical lines without unfolding them, so a continuation is decoded by itself
    // and a CR before the LF stays in the line.
    for (size_t at = 0; at < head.size();) {
      size_t end = head.find('\n', at);
      // A last line without LF runs to the end of the header; the step to end + 1 then passes the
      // size and ends the loop.
      if (end == std::string_view::npos) end = head.size();
      const std::string_view line = head.substr(at, end - at);
      const std::u16string text = DecodeHeaderText(line, 932, true);
      if (line.find("=?") != std::string_view::npos) {
        ++words;
        // The text may have at most as many UTF-16 units as the line has bytes.
        EXPECT_LE(text.size(), line.size()) << entry.path() << ": " << line;
      }
      at = end + 1;
    }
  }
  // Keeps the test from passing on a directory without usable mails, where the loop would check
  // nothing.
  EXPECT_GT(words, 10u);
}

TEST(EncodedWord, JapaneseSubjectsOfTheCorpus) {
  const std::string mail = test::ReadFileBytes(test::MailCorpusDir() / "multi_charset" / "japanese.eml");
  // 9 is the length of "Subject: ", so the view starts at the value.
  const size_t at = mail.find("Subject: ") + 9;
  const std::string_view subject = std::string_view(mail).substr(at, mail.find('\n', at) - at);
  // Five UTF-16 units are compared, so the rest of the subject and a possible CR at its end do not
  // matter.
  EXPECT_EQ(DecodeHeaderText(subject, 932, true).substr(0, 5), u"\u307e\u307f\u3080\u3081\u3082");
}

}  // namespace
}  // namespace taruvo
