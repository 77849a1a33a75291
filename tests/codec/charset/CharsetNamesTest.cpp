/*
 * Checks the table that turns charset names into code pages. The table's size and the uniqueness
 * of its names come first, then look-ups by row name, by alias and in mixed case, and repeated
 * look-ups that must return the very same row. A name that is not in the table gives no row, but
 * still a code page, kCodePageJisByEscapes.
 */
#include "codec/charset/CharsetNames.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <vector>

namespace taruvo {
namespace {

TEST(CharsetNames, TableHoldsItsRowsAndNames) {
  EXPECT_EQ(CharsetRows().size(), 145u);
  const std::vector<std::string_view> names = AllCharsetNames();
  EXPECT_EQ(names.size(), 508u);
  // Look-up ignores case, so two names that differ only in case would be ambiguous; inserting the
  // lower-case form fails on such a pair.
  std::set<std::string> folded;
  for (std::string_view name : names) {
    std::string lower(name);
    // std::tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(folded.insert(lower).second) << name;
  }
  const std::vector<std::string> listed = ListCharsetNames();
  // Must hold before front and back are read, which an empty list does not allow.
  ASSERT_EQ(listed.size(), 145u);
  EXPECT_EQ(listed.front(), "IBM037");
  EXPECT_EQ(listed.back(), "UTF-8");
}

TEST(CharsetNames, EveryNameResolvesToItsRow) {
  for (const CHARSETROW& row : CharsetRows()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CharsetNameToCodePage(row.name), row.codePage);
  }
}

// Near-equal names may lead to different pages: iso-2022-jp gives 50220 but _iso-2022-jp gives
// 50221, and gb2312 gives 51936.
TEST(CharsetNames, LooksUpNamesWithoutRegardToCase) {
  struct Case { const char* name; int codePage; };
  constexpr Case kCases[] = {
      {"shift_jis", 932},       {"SJIS", 932},           {"Windows-31j", 932},
      {"x-euc-jp", 51932},      {"csISO2022JP", 50220},  {"iso-2022-jp", 50220},
      {"ISO-2022-JP", 50220},   {"utf-8", 65001},        {"UTF8", 65001},
      {"us-ascii", 20127},      {"iso-8859-1", 28591},   {"latin1", 28591},
      {"gb2312", 51936},        {"euc-kr", 51949},       {"ks_c_5601-1987", 949},
      {"big5", 950},            {"koi8-r", 20866},       {"windows-1252", 1252},
      {"utf-16", -2},           {"UTF-16LE", 1200},      {"unicodebig", 1201},
      {"_iso-2022-jp", 50221},  {"JISAutoDetect", 50932}, {"utf-7", 65000},
      {"cp1252", 1252},         {"ISO_8859-2", 28592},   {"csIBM01140", 1140},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharsetNameToCodePage(c.name), c.codePage);
  }
}

// Names looked up again and again, in turns longer than what a thread
// remembers, and alike but for case, length or a last character, give
// what the first look-up gave.
TEST(CharsetNames, ANameLookedUpAgainGivesTheSameRow) {
  const char* const names[] = {"utf-8", "UTF-8", "utf-8x", "utf-", "x-unknown", "iso-2022-jp", "Shift_JIS",
                               "shift_jiS", "big5", "a-name-longer-than-thirty-two-characters-utf-8"};
  std::vector<const CHARSETROW*> first;
  for (const char* name : names) first.push_back(FindCharsetEntry(name));
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < std::size(names); ++i) {
      SCOPED_TRACE(names[i]);
      // The first call comes after the other names have had their turn, the second straight after
      // the same name, so a remembered answer is tried both when old and when fresh.
      EXPECT_EQ(FindCharsetEntry(names[i]), first[i]);
      EXPECT_EQ(FindCharsetEntry(names[i]), first[i]);
    }
  }
  EXPECT_EQ(first[0], first[1]);
  // One character more or one less than utf-8 must not match, so comparing only a common beginning
  // is not enough.
  EXPECT_EQ(first[2], nullptr);
  EXPECT_EQ(first[3], nullptr);
  EXPECT_EQ(first[6], first[7]);
}

TEST(CharsetNames, AnyOtherNameGivesTheJisByEscapesPage) {
  // The name is taken as it stands: blanks are not trimmed and a language suffix such as *ja is
  // not cut off.
  for (const char* name : {"iso-2022-jp*ja", " utf-8", "utf-8 ", "x-unknown", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CharsetNameToCodePage(name), kCodePageJisByEscapes);
    EXPECT_EQ(FindCharsetEntry(name), nullptr);
  }
  // The length of 6 includes the zero byte. Code that treated the view as a C string would stop
  // early and find utf-8.
  EXPECT_EQ(CharsetNameToCodePage(std::string_view("utf-8\0", 6)), kCodePageJisByEscapes);
}

// US-ASCII, 20127, counts as Japanese here, while 20932 does not, although 51932 does.
TEST(CharsetNames, JapanesePages) {
  for (int codePage : {932, 20127, 50220, 50221, 50222, 51932}) EXPECT_TRUE(IsJapaneseCodePage(codePage));
  for (int codePage : {-1, -2, 65001, 20932, 1252, 0}) EXPECT_FALSE(IsJapaneseCodePage(codePage));
}

}  // namespace
}  // namespace taruvo
