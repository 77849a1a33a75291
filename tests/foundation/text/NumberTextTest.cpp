/*
 * Checks the conversions between text and numbers, colors and dates. The integer reader never
 * reports an error: it takes what it can and otherwise gives 0, and the color cases show the same
 * leniency for each component. ParseFourColors, IsAllDigits and IsValidDateTime, in contrast,
 * return whether their input was acceptable.
 */
#include "foundation/text/NumberText.h"

#include <gtest/gtest.h>

#include <climits>

namespace taruvo {
namespace {

TEST(NumberText, ReadsIntegersLeniently) {
  struct Case {
    const char* name;
    std::u16string_view text;
    int value;
  };
  // Reading skips blanks, takes one sign and stops at the first character that is no digit. Values
  // outside the int range are held at its limits instead of wrapping around.
  const Case kCases[] = {
      {"plain", u"42", 42},
      {"leading blanks and sign", u" \t-17x", -17},
      {"plus", u"+5", 5},
      {"stops at the first non-digit", u"12.5", 12},
      {"empty", u"", 0},
      {"rubbish", u"abc", 0},
      {"sign alone", u"-", 0},
      {"too large", u"99999999999", INT_MAX},
      {"too small", u"-99999999999", INT_MIN},
      {"full-width digits are not digits", u"\uFF11", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WideToIntLenient(c.text), c.value);
  }
}

TEST(NumberText, Colors) {
  struct Case {
    const char* name;
    std::u16string_view text;
    ColorRef color;
  };
  // Missing components count as 0, and each value keeps only its low 8 bits: 300 - 256 is 44, and
  // -1 becomes 255. Blue is read from the rest of the text, "3,4", where the number ends at the
  // comma.
  const Case kCases[] = {
      {"two components", u"255,128", MakeColorRef(255, 128, 0)},
      {"cut to 8 bits", u"300,0,0", MakeColorRef(44, 0, 0)},
      {"three", u"1,2,3", MakeColorRef(1, 2, 3)},
      {"blue keeps its tail", u"1,2,3,4", MakeColorRef(1, 2, 3)},
      {"negative", u"-1,0,0", MakeColorRef(255, 0, 0)},
      {"empty", u"", 0},
      {"rubbish", u"red,green,blue", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextToColor(c.text), c.color);
  }
  EXPECT_EQ(ColorToText(MakeColorRef(255, 128, 0)), u"255,128,0");
  EXPECT_EQ(TextToColor(ColorToText(0x123456)), 0x123456u);
  // The top byte is no part of the color and does not reach the text.
  EXPECT_EQ(ColorToText(0xFF000000u | MakeColorRef(1, 2, 3)), u"1,2,3");
}

TEST(NumberText, FourColors) {
  // The value 7 marks outputs that the parser has not written.
  ColorRef a = 7, b = 7, c = 7, d = 7;
  EXPECT_TRUE(ParseFourColors(u"1,0,0;0,2,0;0,0,3;4,4,4", a, b, c, d));
  EXPECT_EQ(a, MakeColorRef(1, 0, 0));
  EXPECT_EQ(b, MakeColorRef(0, 2, 0));
  EXPECT_EQ(c, MakeColorRef(0, 0, 3));
  EXPECT_EQ(d, MakeColorRef(4, 4, 4));

  a = b = c = d = 7;
  // Each of the first three colors needs a semicolon behind it. The second has none, so parsing
  // stops there with a already stored: a false result does not mean that the outputs are
  // untouched.
  EXPECT_FALSE(ParseFourColors(u"1,0,0;0,2,0", a, b, c, d));
  EXPECT_EQ(a, MakeColorRef(1, 0, 0));  // found before the missing semicolon
  EXPECT_EQ(b, 7u);
  EXPECT_EQ(c, 7u);
  EXPECT_EQ(d, 7u);

  // Three semicolons separate four empty texts, and each of them reads as color 0.
  EXPECT_TRUE(ParseFourColors(u";;;", a, b, c, d));
  EXPECT_EQ(d, 0u);
}

TEST(NumberText, Digits) {
  EXPECT_TRUE(IsAllDigits(u"0123456789"));
  // An empty text has no wrong character but still does not count as a number.
  EXPECT_FALSE(IsAllDigits(u""));
  EXPECT_FALSE(IsAllDigits(u"12a"));
  EXPECT_FALSE(IsAllDigits(u"-1"));
  EXPECT_FALSE(IsAllDigits(u"\uFF11"));
  EXPECT_TRUE(IsAllDigits(std::string_view("42")));
  EXPECT_FALSE(IsAllDigits(std::string_view(" 42")));
  EXPECT_EQ(FormatUnsigned(0), u"0");
  EXPECT_EQ(FormatUnsigned(4294967295u), u"4294967295");
}

TEST(NumberText, ValidDateTimes) {
  struct Case {
    const char* name;
    int year, month, day, hour, minute, second;
    bool valid;
  };
  // Years run from 1970 to 3000, both included. The day is checked against its month and year, so
  // February 29 passes in 2024 but not in 2023. Second 60 is allowed for leap seconds, 61 is not.
  const Case kCases[] = {
      {"ordinary", 2023, 6, 5, 10, 20, 30, true},
      {"leap year", 2024, 2, 29, 0, 0, 0, true},
      {"not a leap year", 2023, 2, 29, 0, 0, 0, false},
      {"every fourth year has February 29", 2100, 2, 29, 0, 0, 0, true},
      {"fourth century is a leap year", 2000, 2, 29, 0, 0, 0, true},
      {"before 1970", 1969, 12, 31, 23, 59, 59, false},
      {"first day", 1970, 1, 1, 0, 0, 0, true},
      {"last year", 3000, 12, 31, 23, 59, 59, true},
      {"after 3000", 3001, 1, 1, 0, 0, 0, false},
      {"month 0", 2023, 0, 1, 0, 0, 0, false},
      {"month 13", 2023, 13, 1, 0, 0, 0, false},
      {"day 0", 2023, 1, 0, 0, 0, 0, false},
      {"April 31", 2023, 4, 31, 0, 0, 0, false},
      {"hour 24", 2023, 1, 1, 24, 0, 0, false},
      {"minute 60", 2023, 1, 1, 0, 60, 0, true},
      {"minute 61", 2023, 1, 1, 0, 61, 0, false},
      {"leap second", 2016, 12, 31, 23, 59, 60, true},
      {"second 61", 2023, 1, 1, 0, 0, 61, false},
      {"negative hour", 2023, 1, 1, -1, 0, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second), c.valid);
  }
}

TEST(NumberText, Signs) {
  EXPECT_EQ(AbsInt(-5), 5);
  EXPECT_EQ(AbsInt(5), 5);
  // The positive counterpart does not fit into 32 bits, so the smallest value comes back
  // unchanged, here and in ApplySign.
  EXPECT_EQ(AbsInt(INT32_MIN), INT32_MIN);
  EXPECT_EQ(ApplySign(5, 1), -5);
  EXPECT_EQ(ApplySign(5, 0), 5);
  // Only a flag of exactly 1 negates; 2 is not taken as true. IsNegative returns 1 or 0, which
  // suits this flag.
  EXPECT_EQ(ApplySign(5, 2), 5);
  EXPECT_EQ(ApplySign(INT32_MIN, 1), INT32_MIN);
  EXPECT_EQ(IsNegative(-1), 1);
  EXPECT_EQ(IsNegative(0), 0);
}

}  // namespace
}  // namespace taruvo
