// The quoted header-field lists as typed: blanks (the ideographic space
// too) and trailing colons trimmed in turn, empty lines dropped, every line
// end taken, and the text the edit shows.
#include "appcore/settings/HeaderFieldList.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(HeaderFieldList, NamesAreTrimmedOfBlanksAndColons) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> names;
  };
  const Case cases[] = {
      {u"From: \r\n To \r\nSubject::\r\n\r\n", {u"From", u"To", u"Subject"}},
      {u"Cc : ", {u"Cc"}},
      {u"\u3000Reply-To\u3000:\u3000\n", {u"Reply-To"}},
      {u"A\rB\nC\r\nD", {u"A", u"B", u"C", u"D"}},
      {u":\r\n \t \r\n", {}},
      {u"X-Face:x:", {u"X-Face:x"}},
      {u"件名:", {u"件名"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadHeaderFieldList(c.text), c.names);
  }
  EXPECT_EQ(HeaderFieldText({u"From", u"To"}), u"From\r\nTo\r\n");
  EXPECT_EQ(ReadHeaderFieldList(HeaderFieldText({u"From", u"To"})), (std::vector<std::u16string>{u"From", u"To"}));
}

}  // namespace
}  // namespace taruvo
