// The date bounds of the string search: "year/month/day" as typed, and how
// an article's date compares with them.
#pragma once

#include <string_view>

namespace taruvo {

struct SearchDate {
  int year = 0;  // 0: no bound
  int month = 0;
  int day = 0;
  bool IsSet() const { return year != 0; }
};

// Valid for an empty text (no bound) and for year/month/day, each part a
// decimal number read to its end (blanks before it and a sign allowed;
// full-width digits and slashes count): a year below 80 becomes 2000 + the
// year, one below 100 1900 + the year; the month 1-12 and the day 1-31 (not
// checked against the month). Anything else is refused.
[[nodiscard]] bool ParseSearchDate(std::u16string_view text, SearchDate& date);

// -1, 0 or 1 comparing year, then month, then day.
int CompareSearchDates(const SearchDate& a, const SearchDate& b);

}  // namespace taruvo
