// Template placeholders: every placeholder at midnight and noon in a pinned
// time zone, fields, line breaks, the trailing-blank switch and templates far
// larger than any typed.
#include <gtest/gtest.h>

#include <ctime>

#include "compose/template/CTaruvoReplaceString.h"
#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

// Runs templates through CTaruvoReplaceString and compares the finished text, the tokenizer's
// single steps and the size of very large results. This helper turns a local date and time into
// the value that SetValues takes. It depends on the process's time zone, so tests that compare
// dates pin the zone before calling it. After SetValues the same object can replace templates, and
// a later SetValues call gives it new values.
int64_t TemplateTestTime(int year, int month, int day, int hour, int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // A negative value lets mktime work out whether daylight saving time applies.
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

TEST(CTaruvoReplaceStringTest, EveryPlaceholderAtMidnightAndNoon) {
  test::TimeZoneScope tz("Asia/Tokyo");
  struct Case {
    const char* name;
    std::u16string templ;
    std::u16string atMidnight;  // 2026-03-01 00:00, a Sunday
    std::u16string atNoon;      // 2027-11-05 12:07, a Friday
  };
  // Two hour styles look alike at these times: %G and %g give 0 at midnight and at noon, while %K
  // and %k give 12 at both. Only the morning or afternoon placeholders tell them apart.
  const Case cases[] = {
      {"own name trimmed", u"%n", u"山田 太郎\r\n", u"山田 太郎\r\n"},
      {"own address", u"%i", u"taro@example.jp\r\n", u"taro@example.jp\r\n"},
      {"other name trimmed", u"[%N]", u"[Ann, Bob]\r\n", u"[Ann, Bob]\r\n"},
      {"other address kept", u"[%I]", u"[a@x.jp, b@y.jp \u3000]\r\n", u"[a@x.jp, b@y.jp \u3000]\r\n"},
      {"years", u"%Y %y", u"2026 26\r\n", u"2027 27\r\n"},
      {"months", u"%M %m %O %o %P %p", u"03 3 MARCH March MAR Mar\r\n",
       u"11 11 NOVEMBER November NOV Nov\r\n"},
      {"days", u"%D %d", u"01 1\r\n", u"05 5\r\n"},
      {"weekdays", u"%W %U %u %V %w %v", u"日 SUNDAY Sunday SUN Sun Sun\r\n",
       u"金 FRIDAY Friday FRI Fri Fri\r\n"},
      {"hours", u"%H %h %G %g %K %k", u"00 0 00 0 12 12\r\n", u"12 12 00 0 12 12\r\n"},
      {"minutes", u"%T %t", u"00 0\r\n", u"07 7\r\n"},
      {"morning or afternoon", u"%A %B %a %b", u"午前 AM a.m. am\r\n", u"午後 PM p.m. pm\r\n"},
      {"percent", u"100%%", u"100%\r\n", u"100%\r\n"},
      {"unknown letter kept alone", u"%Q%z", u"Qz\r\n", u"Qz\r\n"},
      {"digits before a letter dropped", u"%12x", u"x\r\n", u"x\r\n"},
      {"open percent at the end dropped", u"ab%", u"ab\r\n", u"ab\r\n"},
      {"open width at the end dropped", u"ab%12", u"ab\r\n", u"ab\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTaruvoReplaceString r;
    // The arguments are own address, own name, other address, other name and time. Both names end
    // in blanks here, which must disappear, while the ideographic space after the other address
    // must stay.
    r.SetValues(u"taro@example.jp", u"山田 太郎 \u3000\t", u"a@x.jp, b@y.jp \u3000", u"Ann, Bob  ",
                TemplateTestTime(2026, 3, 1, 0, 0));
    EXPECT_EQ(r.Replace(c.templ), c.atMidnight);
    r.SetValues(u"taro@example.jp", u"山田 太郎", u"a@x.jp, b@y.jp \u3000", u"Ann, Bob",
                TemplateTestTime(2027, 11, 5, 12, 7));
    EXPECT_EQ(r.Replace(c.templ), c.atNoon);
  }
}

TEST(CTaruvoReplaceStringTest, LinesFieldsAndTheTrailingBlankSwitch) {
  test::TimeZoneScope tz("Asia/Tokyo");
  // Holds 99 blanks: with the x before them they fill the 100 cells to which a width of 200 is
  // capped.
  const std::u16string hundred(99, u' ');
  struct Case {
    const char* name;
    std::u16string templ;
    std::u16string expected;
  };
  // A field runs until the next control, so %1-| closes the one before it. In %5=ab the 3 spare
  // cells split into 1 before and 2 after. A # gives the column where the field ends: after ab,
  // %#6+ leaves 4 cells, and cd| takes 3 of them behind one blank. Trailing blanks of a line go
  // unless %> has switched that off.
  const Case cases[] = {
      {"empty", u"", u""},
      {"one line", u"abc", u"abc\r\n"},
      {"line break alone", u"%/", u"\r\n"},
      {"two lines", u"a%/b", u"a\r\nb\r\n"},
      {"empty line inside", u"a%/%/b", u"a\r\n\r\nb\r\n"},
      {"trailing blanks removed", u"abc   ", u"abc\r\n"},
      {"trailing blanks kept", u"%>abc   ", u"abc   \r\n"},
      {"switch back", u"%>a  %/%<b  ", u"a  \r\nb\r\n"},
      {"left field trimmed at line end", u"%5-ab%/", u"ab\r\n"},
      {"left field kept", u"%>%5-ab%/", u"ab   \r\n"},
      {"right field", u"%5+ab%1-|", u"   ab|\r\n"},
      {"centred field rounds down before", u"%5=ab%1-|", u" ab  |\r\n"},
      {"no truncation", u"%3+abcdef", u"abcdef\r\n"},
      {"width capped", u"%>%200-x", u"x" + hundred + u"\r\n"},
      {"capped filling trimmed", u"%200-x", u"x\r\n"},
      {"centred without width", u"%=ab", u"ab\r\n"},
      {"wide characters count two", u"%6+日本%1-|", u"  日本|\r\n"},
      {"name then value", u"%10-Name:%20+%n", u"Name:" + std::u16string(21, u' ') + u"Taro\r\n"},
      {"column field", u"ab%#6+cd|", u"ab cd|\r\n"},
      {"column already passed", u"abcdefgh%#4+cd", u"abcdefghcd\r\n"},
      {"field ends at the line break", u"%6+a%/b|", u"     a\r\nb|\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTaruvoReplaceString r;
    r.SetValues(u"t@x.jp", u"Taro", u"", u"", TemplateTestTime(2026, 3, 1, 0, 0));
    EXPECT_EQ(r.Replace(c.templ), c.expected);
  }
}

TEST(CTaruvoReplaceStringTest, TheTokenizerReportsControlsAndWidths) {
  CTaruvoReplaceString r;
  const std::u16string templ = u"ab%12+cd%#30=ef%/g";
  size_t cursor = 0;
  // A piece is the text up to the next control, together with that control. The control therefore
  // describes the text of the following piece: the 12 cells reported with ab are meant for cd.
  CTaruvoReplaceString::Piece p = r.NextPiece(templ, cursor);
  EXPECT_EQ(p.text, u"ab");
  EXPECT_EQ(p.control, CTaruvoReplaceString::kRight);
  EXPECT_EQ(p.width, 12);
  // The cursor stands behind the whole control: two letters plus the four characters of %12+.
  EXPECT_EQ(cursor, 6u);
  p = r.NextPiece(templ, cursor);
  EXPECT_EQ(p.text, u"cd");
  EXPECT_EQ(p.control, CTaruvoReplaceString::kCentre);
  // A column given with # is reported as a negative width, which sets it apart from a plain field
  // width.
  EXPECT_EQ(p.width, -30);
  p = r.NextPiece(templ, cursor);
  EXPECT_EQ(p.text, u"ef");
  EXPECT_EQ(p.control, CTaruvoReplaceString::kLineBreak);
  p = r.NextPiece(templ, cursor);
  EXPECT_EQ(p.text, u"g");
  EXPECT_EQ(p.control, CTaruvoReplaceString::kEnd);
  // At the end the cursor equals the template's size, so a caller can stop there or on kEnd.
  EXPECT_EQ(cursor, templ.size());
}

TEST(CTaruvoReplaceStringTest, HugeTemplatesAndWidthsStayBounded) {
  CTaruvoReplaceString r;
  // Time 0 is enough, and no zone is pinned, because none of these templates contains a date or
  // time placeholder.
  r.SetValues(u"t@x.jp", u"Taro", u"", u"", 0);
  struct Case {
    const char* name;
    std::u16string templ;
    size_t maxLength;
  };
  // Each repeat asks for column 5000 but adds only ten characters of values, so padding that
  // ignored the cap would show up in the size.
  std::u16string megabyte;
  while (megabyte.size() < (1u << 20)) megabyte += u"%>%#5000-%n%i";
  std::u16string manyBreaks;
  while (manyBreaks.size() < (1u << 20)) manyBreaks += u"%/";
  // A capped field is at most 100 characters plus CRLF, which fits within 103. The line breaks
  // leave no slack: each two-character %/ becomes a two-character CRLF, so the result may be
  // exactly as long as the template, with no extra break at the end.
  const Case cases[] = {
      {"width of ten thousand", u"%>%10000-x", 101 + 2},
      {"width past any integer", u"%>%99999999999999999999-x", 101 + 2},
      {"a megabyte of column fields", megabyte, 4u << 20},
      {"a megabyte of line breaks", manyBreaks, 1u << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(r.Replace(c.templ).size(), c.maxLength);
  }
}

}  // namespace
}  // namespace taruvo
