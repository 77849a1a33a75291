#include "foundation/text/MailText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taruvo {
namespace {

TEST(MailText, ReplySubjects) {
  struct Case {
    const char* name;
    std::u16string_view subject;
    std::u16string_view reply;
  };
  // Leading reply markers are removed one after another before a single "Re: " is put in front.
  // Each marker takes at most one blank or tab with it: "Re:  x" leaves " x", and the result has
  // two blanks again. A marker behind other text, as after Fwd:, stays.
  const Case kCases[] = {
      {"plain", u"Hello", u"Re: Hello"},
      {"empty", u"", u"Re: "},
      {"all marker kinds", u"Re: Re^2: RE*3: x", u"Re: x"},
      {"lower case", u"re: x", u"Re: x"},
      {"mixed case", u"rE:x", u"Re: x"},
      {"caret without number", u"Re^: x", u"Re: x"},
      {"caret number without colon stays", u"Re^2 x", u"Re: Re^2 x"},
      {"two asterisks", u"Re**4: x", u"Re: x"},
      {"three asterisks stay", u"Re***: x", u"Re: Re***: x"},
      {"only one blank removed", u"Re:  x", u"Re:  x"},
      {"tab after the colon", u"Re:\tx", u"Re: x"},
      {"marker alone", u"Re:", u"Re: "},
      {"stops at the first non-marker", u"Re: Fwd: Re: x", u"Re: Fwd: Re: x"},
      {"word starting with re", u"Report", u"Re: Report"},
      {"full-width is not a marker", u"\uFF32\uFF45\uFF1A x", u"Re: \uFF32\uFF45\uFF1A x"},
      {"leading blank is not skipped", u" Re: x", u"Re:  Re: x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeReplySubject(c.subject), c.reply);
  }
}

TEST(MailText, QuotesLinesAsTheyAre) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::u16string_view quoted;
  };
  // CR LF, CR and LF each end a line, and the output uses CR LF throughout. Two CRs in a row
  // therefore enclose an empty line, which still gets the mark.
  const Case kCases[] = {
      {"final line end adds no line", u"a\r\nb\r\n", u"> a\r\n> b\r\n"},
      {"last line without line end", u"a\nb", u"> a\r\n> b\r\n"},
      {"empty lines keep the mark", u"a\r\rb", u"> a\r\n> \r\n> b\r\n"},
      {"NUL becomes a space", std::u16string_view(u"a\0b", 3), u"> a b\r\n"},
      {"empty text", u"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The old content must be gone afterwards, even when the text is empty.
    std::u16string out = u"old";
    EXPECT_TRUE(QuoteTextLines(out, c.text, u"> ", nullptr, false));
    EXPECT_EQ(out, c.quoted);
  }
}

// Cuts lines at a fixed number of units; records what it was asked.
class CuttingRewrapper : public QuoteRewrapper {
 public:
  std::vector<std::u16string> Wrap(std::u16string_view text, std::size_t columns,
                                   bool keepLinks) const override {
    m_columns = columns;
    m_keepLinks = keepLinks;
    std::vector<std::u16string> lines;
    // Eight units such as "abcdef h" give "abcd" and "ef h"; an empty text gives no lines at all.
    for (std::size_t i = 0; i < text.size(); i += 4) lines.emplace_back(text.substr(i, 4));
    return lines;
  }
  // Mutable because Wrap is const and still has to note its arguments for the test.
  mutable std::size_t m_columns = 0;
  mutable bool m_keepLinks = false;
};

TEST(MailText, QuotesThroughARewrapper) {
  CuttingRewrapper wrapper;
  std::u16string out;
  EXPECT_TRUE(QuoteTextLines(out, std::u16string_view(u"abcdef\0h", 8), u"\uFF1E ", &wrapper, true));
  EXPECT_EQ(out, u"\uFF1E abcd\r\n\uFF1E ef h\r\n");
  // The width left for the text is counted in cells. The mark has only two units, so counting
  // units would give 77 instead of 76.
  EXPECT_EQ(wrapper.m_columns, 79u - 3u);  // a full-width mark and a space: 3 cells
  EXPECT_TRUE(wrapper.m_keepLinks);
}

TEST(MailText, TextEndCommands) {
  struct Case {
    const char* name;
    std::u16string_view line;
    bool end;
  };
  // The command must fill the whole line up to a line end or NUL, so "/EXIT" and a trailing blank
  // are refused. Case does not matter, and full-width and ASCII characters may be mixed.
  const Case kCases[] = {
      {"two periods", u"..", true},
      {"slash E", u"/E", true},
      {"slash e", u"/e", true},
      {"slash EX", u"/EX", true},
      {"two slashes", u"//", true},
      {"slash post lower case", u"/post", true},
      {"full-width slash EX", u"\uFF0F\uFF25\uFF38", true},
      {"full-width mixed", u"\uFF0E.", true},
      {"full-width lower letters", u"/\uFF45\uFF58", true},
      {"CR LF after", u"/E\r\n", true},
      {"NUL after", std::u16string_view(u"..\0x", 4), true},
      {"slash EXIT", u"/EXIT", false},
      {"blank after", u".. ", false},
      {"three periods", u"...", false},
      {"one period", u".", false},
      {"slash alone", u"/", false},
      {"leading blank", u" /E", false},
      {"slash P", u"/P", false},
      {"empty", u"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsTextEndCommand(c.line), c.end);
  }
}

TEST(MailText, FoldsFullWidthAscii) {
  struct Case {
    const char* name;
    std::u16string_view in;
    std::u16string_view out;
  };
  // Most characters fold by a fixed distance, as U+FF21 minus 0xFEE0 is 0x41, the letter A. The
  // yen sign and the curly right quotes are exceptions that have their own targets, while the
  // full-width backslash and straight quotes are left alone.
  const Case kCases[] = {
      {"letters and digits", u"\uFF21\uFF42\uFF10", u"Ab0"},
      {"ideographic space", u"a\u3000b", u"a b"},
      {"yen sign is the backslash", u"\uFFE5", u"\\"},
      {"right double quote", u"\u201D", u"\""},
      {"right single quote", u"\u2019", u"'"},
      {"tilde", u"\uFF5E", u"~"},
      {"full-width backslash stays", u"\uFF3C", u"\uFF3C"},
      {"full-width quote stays", u"\uFF02\uFF07", u"\uFF02\uFF07"},
      {"kana stays", u"\u3042\uFF71", u"\u3042\uFF71"},
      {"at sign", u"x\uFF20y", u"x@y"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FullWidthToHalfWidth(c.in), c.out);
  }
}

TEST(MailText, FoldsFullWidthAsciiInCp932) {
  struct Case {
    const char* name;
    std::string_view in;
    std::string_view out;
  };
  // In 83 81 40 the 81 is the second byte of a character. Read as a first byte, it would pair with
  // 40 and wrongly become a blank. A lead byte with nothing behind it is copied as it is.
  const Case kCases[] = {
      {"letters and digits", "\x82\x60\x82\x81\x82\x4F", "Aa0"},
      {"ideographic space", "a\x81\x40" "b", "a b"},
      {"yen sign is the backslash", "\x81\x8F", "\\"},
      {"right double quote", "\x81\x68", "\""},
      {"tilde", "\x81\x60", "~"},
      {"at sign", "\x81\x97", "@"},
      {"hiragana copied", "\x82\xA0", "\x82\xA0"},
      {"half-width katakana copied", "\xB1", "\xB1"},
      {"lead byte at the end copied", "a\x82", "a\x82"},
      {"second byte never read as a first", "\x83\x81\x40", "\x83\x81\x40"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FullWidthToHalfWidthAnsi(c.in), c.out);
  }
}

}  // namespace
}  // namespace taruvo
