/*
 * Checks case-blind path comparison, prefix tests and wildcard matching on UTF-16 text. The two
 * table tests feed each row to one function and label it with a trace, so a failure names its row;
 * the prefix test calls its function directly. No files are touched, since the inputs are plain
 * string views.
 */
#include "foundation/files/PathNoCase.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

// Folding covers fullwidth, Greek and supplementary letters as well as ASCII, and an unpaired
// surrogate compares as itself without upsetting the letters after it.
TEST(PathNoCase, EqualsIgnoresCaseButNotLength) {
  struct Case {
    const char* name;
    std::u16string_view a;
    std::u16string_view b;
    bool equal;
  };
  const Case kCases[] = {
      {"ASCII", u"/Data/LOG", u"/data/log", true},
      {"different text", u"/data/log", u"/data/lag", false},
      {"prefix only", u"/data", u"/data/", false},
      {"fullwidth letters", u"ＡＢＣ", u"ａｂｃ", true},
      {"Greek", u"ΣΟΦΙΑ", u"σοφια", true},
      {"Japanese has no case", u"受信箱", u"受信箱", true},
      {"supplementary letters", u"\U00010400", u"\U00010428", true},
      {"lone surrogate", u"\xD800x", u"\xD800X", true},
      {"both empty", u"", u"", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PathEqualsNoCase(c.a, c.b), c.equal);
  }
}

TEST(PathNoCase, StartsWith) {
  EXPECT_TRUE(PathStartsWithNoCase(u"/OLD/log/1.dat", u"/old/"));
  EXPECT_FALSE(PathStartsWithNoCase(u"/ol", u"/old/"));
  EXPECT_TRUE(PathStartsWithNoCase(u"x", u""));
}

TEST(PathNoCase, Wildcards) {
  struct Case {
    std::u16string_view pattern;
    std::u16string_view name;
    bool matches;
  };
  const Case kCases[] = {
      {u"*", u"anything.txt", true},
      {u"*.IDX", u"l0000012.idx", true},
      {u"*.IDX", u"l0000012.idx2", false},
      {u"L???????.IDX", u"L0000012.IDX", true},
      {u"L???????.IDX", u"L000012.IDX", false},
      {u"?", u"", false},
      {u"*a*b*", u"xxaxxbxx", true},
      {u"*a*b", u"xxaxxbxxc", false},
      {u"a*a*a", u"aaa", true},
      {u"a*a*a", u"aa", false},
      {u"*.*", u"README", true},
      {u"*.*", u"a.b.c", true},
      {u"readme.*", u"README", true},
      {u"readme.*", u"README.txt", true},
      {u"readme.*", u"READMEX", false},
      {u"SETTING.DAT", u"setting.dat", true},
      {u"受信*.txt", u"受信箱.TXT", true},
      {u"?.txt", u"\U0001F600.txt", true},
      {u"", u"x", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()) + " / " +
                 std::string(c.name.begin(), c.name.end()));
    EXPECT_EQ(WildcardMatchesNoCase(c.pattern, c.name), c.matches);
  }
}

}  // namespace
}  // namespace taruvo
