/*
 * Checks that the text of a header field list and the vector of cp932 names convert into each
 * other. ParseHeaderFieldNames must cope with untidy text, while HeaderFieldNamesToText writes one
 * plain form, which the second test parses back to the names it came from.
 */
#include "codec/decode/HeaderViewSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taruvo {
namespace {

using Names = std::vector<std::string>;

TEST(HeaderViewSettings, ParsesTheFieldNameList) {
  struct Case {
    const char* name;
    std::u16string_view text;
    Names names;
  };
  // The result is as if the outer blanks go first, then one colon, then the blanks before it:
  // "Reply-To :  " shrinks to "Reply-To :", then "Reply-To ", then "Reply-To".
  const Case kCases[] = {
      {"colon, blanks and an empty line", u"Subject:\r\n  From  \r\n\r\n", {"Subject", "From"}},
      {"empty text", u"", {}},
      {"only blank lines", u"\r\n \r\n\t\r\n", {}},
      {"LF and lone CR end lines too", u"To\nCc\rBcc", {"To", "Cc", "Bcc"}},
      {"last line without a line end", u"Date\r\nX-Mailer", {"Date", "X-Mailer"}},
      {"blanks before the colon go too", u"Reply-To :  ", {"Reply-To"}},
      {"only one colon is removed", u"X-Odd::", {"X-Odd:"}},
      {"a colon alone is no name", u" : \r\n:", {}},
      {"a colon inside stays", u"X:Y", {"X:Y"}},
      {"tabs and ideographic spaces are blanks", u"\t\u3000Cc\u3000\t", {"Cc"}},
      {"order and repeats stay", u"To\r\nFrom\r\nTo", {"To", "From", "To"}},
      {"names become cp932", u"件名:\r\nソ", {"\x8C\x8F\x96\xBC", "\x83\x5C"}},
      {"a full-width colon is part of the name", u"Subject：", {"Subject\x81\x46"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseHeaderFieldNames(c.text), c.names);
  }
}

TEST(HeaderViewSettings, NamesBecomeOneLineEach) {
  struct Case {
    const char* name;
    Names names;
    std::u16string_view text;
  };
  const Case kCases[] = {
      {"no names", {}, u""},
      {"one name", {"From"}, u"From"},
      {"CR LF between, none after the last", {"From", "Reply-To", "To"}, u"From\r\nReply-To\r\nTo"},
      {"cp932 names", {"\x8C\x8F\x96\xBC", "\x83\x5C"}, u"件名\r\nソ"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::u16string text = HeaderFieldNamesToText(c.names);
    // No line end follows the last name, so an empty list gives empty text, and parsing that gives
    // an empty list again.
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(ParseHeaderFieldNames(text), c.names);
  }
}

}  // namespace
}  // namespace taruvo
