// The date fields of the search: what is read as a bound and what is refused.
#include "sort/stringsearch/SearchDate.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

// Runs ParseSearchDate over a table of texts, checking whether each is accepted and which year,
// month and day come out, then checks how CompareSearchDates orders pairs of dates.
TEST(SearchDateTest, Table) {
  struct DateCase {
    const char* name;
    std::u16string_view text;
    bool valid;
    SearchDate date;
  };
  // The rows fix the century rule: a year below 80 gains 2000, so 79 gives 2079 and -5 gives 1995,
  // while 80 gives 1980.
  const DateCase cases[] = {
      {"two-digit year below 80", u"24/1/5", true, {2024, 1, 5}},
      {"two-digit year 80", u"80/1/5", true, {1980, 1, 5}},
      {"two-digit year 79", u"79/1/5", true, {2079, 1, 5}},
      {"four-digit year", u"2024/12/31", true, {2024, 12, 31}},
      {"full-width digits and slashes", u"２０２４／２／３", true, {2024, 2, 3}},
      {"day not checked against the month", u"2024/2/31", true, {2024, 2, 31}},
      {"empty: no bound", u"", true, {}},
      {"month 13", u"2024/13/1", false, {}},
      {"day 32", u"2024/1/32", false, {}},
      {"day 0", u"2024/1/0", false, {}},
      {"hyphens", u"2024-1-5", false, {}},
      {"trailing letter", u"2024/1/5x", false, {}},
      {"minus sign", u"-5/1/1", true, {1995, 1, 1}},
      {"plus sign", u"+24/1/+1", true, {2024, 1, 1}},
      {"blanks before each part", u" 24/ 1/\t5", true, {2024, 1, 5}},
      {"blank after a part", u"2024 /1/5", false, {}},
      {"a sign alone", u"-/1/1", false, {}},
      {"negative month", u"2024/-1/5", false, {}},
      {"one slash", u"2024/1", false, {}},
      {"empty part", u"2024//1", false, {}},
      {"a year past the range of int", u"99999999999/1/1", true, {2147483647, 1, 1}},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from 9/9/9 so that a part the parser leaves unset shows up; the empty text must
    // replace it with a default SearchDate.
    SearchDate date{9, 9, 9};
    EXPECT_EQ(ParseSearchDate(c.text, date), c.valid);
    // A refused text says nothing about what is left in date, so the parts are compared for
    // accepted texts alone.
    if (c.valid) {
      EXPECT_EQ(date.year, c.date.year);
      EXPECT_EQ(date.month, c.date.month);
      EXPECT_EQ(date.day, c.date.day);
    }
  }
}

TEST(SearchDateTest, Compare) {
  EXPECT_EQ(CompareSearchDates({2024, 1, 2}, {2024, 1, 2}), 0);
  EXPECT_EQ(CompareSearchDates({2024, 1, 2}, {2024, 1, 3}), -1);
  // The month outweighs the day: February 1 comes after January 31 although 1 is less than 31.
  EXPECT_EQ(CompareSearchDates({2024, 2, 1}, {2024, 1, 31}), 1);
  EXPECT_EQ(CompareSearchDates({2023, 12, 31}, {2024, 1, 1}), -1);
}

}  // namespace
}  // namespace taruvo
