/*
 * Checks the reading of dates from old article titles and the filling in of years the titles lack.
 * ReadArticleDate takes an article's lines and gives a packed date or nothing; a title alone
 * yields month and day, with year 0 and time 24:60 standing for what is not known. A later line or
 * a send-book title can supply the full moment. FillMissingYears then works in place on a list of
 * records, in list order, and takes years from the records that have one.
 */
#include "migrate/OldMailDates.h"

#include <gtest/gtest.h>

#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

// An ordinary title: 16 bytes of text, then "MM/DD", then the rest.
std::string Title(std::string_view monthDay, std::string_view rest = " Subject") {
  // The month lands at offsets 16 and 17, the slash at 18 and the day from 19, so Title("03/1",
  // "") has 20 bytes and Title("03/", "") has 19.
  return std::string("0123456789abcdef") + std::string(monthDay) + std::string(rest);
}

// The prefix already ends in the opening parenthesis, so only the closing one is added here.
std::string SendBook(std::string_view date) { return std::string(kSendBookTitle) + std::string(date) + ")"; }

TEST(OldMailDates, SendBookPrefixIsItsJapaneseText) {
  EXPECT_EQ(kSendBookTitle, Utf16ToCp932(u"送信簿("));
}

TEST(OldMailDates, TitleLines) {
  struct Case {
    const char* name;
    std::string line;
    // The value 1 lets the lines after the title be read; with 0 the same date text below the
    // title is passed over.
    uint32_t flags;
    uint16_t kind;
    std::vector<std::string> after;
    // Empty means that no date was read. It is not the same as kNoOldMailDate, which is a packed
    // value and is handed in as an argument.
    std::optional<PackedDateTime> date;
    // Depends on the prefix and the length, not on a valid date: month 13 still gives true, while
    // a title cut off after 2000/12/05 gives false.
    bool sendBook;
  };
  const PackedDateTime none = kNoOldMailDate;
  // Hour 24 and minute 60 lie just past the real ranges, so an unknown time cannot be taken for
  // midnight. 29 February passes with year 0 because some years have it, while 31 April fails in
  // every year. A two-digit year picks its century: 01 becomes 2001 and 98 becomes 1998. Where the
  // later text is refused, as with 1999/13/14, the title's own month and day remain the result.
  const Case kCases[] = {
      {"send book", SendBook("2000/12/05 10:20"), 1, 0, {}, PackDateTime(2000, 12, 5, 10, 20), true},
      {"send book, blank-padded", SendBook("2001/ 1/ 5  9: 7"), 1, 0, {}, PackDateTime(2001, 1, 5, 9, 7), true},
      {"send book month 13", SendBook("2000/13/05 10:20"), 1, 0, {}, std::nullopt, true},
      {"send book day 0", SendBook("2000/12/00 10:20"), 1, 0, {}, std::nullopt, true},
      {"send book year 9999", SendBook("9999/12/05 10:20"), 1, 0, {}, std::nullopt, true},
      {"send book hour 24", SendBook("2000/12/05 24:00"), 1, 0, {}, std::nullopt, true},
      {"send book 30 February", SendBook("2001/02/30 10:00"), 1, 0, {}, std::nullopt, true},
      {"send book too short", std::string(kSendBookTitle) + "2000/12/05", 1, 0, {}, std::nullopt, false},
      {"month and day", Title("03/14"), 0, 0, {}, PackDateTime(0, 3, 14, 24, 60), false},
      {"title of 20 bytes: a one-digit day", Title("03/1", ""), 0, 0, {}, PackDateTime(0, 3, 1, 24, 60), false},
      {"title of 19 bytes", Title("03/", ""), 0, 0, {}, std::nullopt, false},
      {"no slash in column 18", Title("03-14"), 0, 0, {}, std::nullopt, false},
      {"month 13", Title("13/14"), 0, 0, {}, std::nullopt, false},
      {"day 0", Title("03/00"), 0, 0, {}, std::nullopt, false},
      {"31 April", Title("04/31"), 0, 0, {}, std::nullopt, false},
      {"29 February without a year", Title("02/29"), 0, 0, {}, PackDateTime(0, 2, 29, 24, 60), false},
      {"letters for the month", Title("ab/14"), 0, 0, {}, std::nullopt, false},
      {"long date text in a later line", Title("03/14"), 1, 0, {"From: x", "sent 1999/03/14 08:09"},
       PackDateTime(1999, 3, 14, 8, 9), false},
      {"short date text, 20YY", Title("03/14"), 1, 0, {"at 01/03/14 08:09"}, PackDateTime(2001, 3, 14, 8, 9), false},
      {"short date text, 19YY", Title("03/14"), 1, 0, {"98/03/14 08:09"}, PackDateTime(1998, 3, 14, 8, 9), false},
      {"date text with month 13 is none", Title("03/14"), 1, 0, {"1999/13/14 08:09"},
       PackDateTime(0, 3, 14, 24, 60), false},
      {"no text: later lines unread", Title("03/14"), 0, 0, {"1999/03/14 08:09"}, PackDateTime(0, 3, 14, 24, 60),
       false},
      {"binary: later lines unread", Title("03/14"), 1, OldMailKind::kBinary, {"1999/03/14 08:09"},
       PackDateTime(0, 3, 14, 24, 60), false},
      {"only three further lines", Title("03/14"), 1, 0, {"a", "b", "c", "1999/03/14 08:09"},
       PackDateTime(0, 3, 14, 24, 60), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines{c.line};
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    bool sendBook = false;
    // The length of 10000 is far more than the lines of any case here, so only flags, kind and the
    // number of lines limit the reading.
    const std::optional<PackedDateTime> date = ReadArticleDate(lines, 10000, c.flags, c.kind, none, sendBook);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(sendBook, c.sendBook);
  }
}

TEST(OldMailDates, FurtherLinesStopAtTheArticleLength) {
  const std::vector<std::string> lines{Title("03/14"), "1999/03/14 08:09"};
  bool sendBook = false;
  // The title and its line end take the whole article: nothing after it is its own.
  const uint32_t titleOnly = static_cast<uint32_t>(lines[0].size() + 2);
  EXPECT_EQ(ReadArticleDate(lines, titleOnly, 1, 0, kNoOldMailDate, sendBook), PackDateTime(0, 3, 14, 24, 60));
  // One byte more, 32, is enough: a line that begins inside the article is read whole, and its
  // full date replaces the title's.
  EXPECT_EQ(ReadArticleDate(lines, titleOnly + 1, 1, 0, kNoOldMailDate, sendBook), PackDateTime(1999, 3, 14, 8, 9));
}

// Sets nothing but the date in each record, so the order of the list and the dates alone decide
// the outcome.
std::vector<OLDMAILADDATA> WithDates(std::initializer_list<PackedDateTime> dates) {
  std::vector<OLDMAILADDATA> records;
  for (const PackedDateTime date : dates) {
    records.emplace_back();
    records.back().date = date;
  }
  return records;
}

// A record without any date shows as 0 here, the same as one that lacks only its year.
std::vector<int> Years(const std::vector<OLDMAILADDATA>& records) {
  std::vector<int> years;
  for (const OLDMAILADDATA& r : records) years.push_back(PackedYear(r.date));
  return years;
}

TEST(OldMailDates, YearsBetweenSendBookArticles) {
  // Title lines between send-book articles of December 2000 and January
  // 2001 take the year their month belongs to.
  std::vector<OLDMAILADDATA> records =
      WithDates({PackDateTime(0, 11, 30, 24, 60), PackDateTime(2000, 12, 5, 10, 0), PackDateTime(0, 12, 20, 24, 60),
                 PackDateTime(0, 12, 31, 24, 60), PackDateTime(0, 1, 2, 24, 60), PackDateTime(2001, 1, 5, 9, 0),
                 PackDateTime(0, 1, 9, 24, 60), kNoOldMailDate, PackDateTime(0, 2, 1, 24, 60)});
  // The 2 January record follows 31 December 2000, and its smaller month moves it on to 2001. The
  // February record takes 2001 as well, across the dateless record before it.
  FillMissingYears(records);
  EXPECT_EQ(Years(records), (std::vector<int>{2000, 2000, 2000, 2000, 2001, 2001, 2001, 0, 2001}));
  // Only the year is written: month, day and the unknown hour 24 stay as they were.
  EXPECT_EQ(PackedMonth(records[4].date), 1);
  EXPECT_EQ(PackedDay(records[4].date), 2);
  EXPECT_EQ(PackedHour(records[4].date), 24);
}

TEST(OldMailDates, YearsGoBackAcrossNewYear) {
  std::vector<OLDMAILADDATA> records =
      WithDates({PackDateTime(0, 11, 1, 24, 60), PackDateTime(0, 12, 1, 24, 60), PackDateTime(2001, 1, 10, 0, 0)});
  // The only year stands last, so the filling runs backwards: December before January 2001 gives
  // 2000, and November before that December stays in 2000.
  FillMissingYears(records);
  EXPECT_EQ(Years(records), (std::vector<int>{2000, 2000, 2001}));
}

TEST(OldMailDates, NoRecordWithAYearChangesNothing) {
  // With no year anywhere in the list there is nothing to count from, so the zeros stay.
  std::vector<OLDMAILADDATA> records = WithDates({PackDateTime(0, 3, 1, 24, 60), PackDateTime(0, 4, 1, 24, 60)});
  FillMissingYears(records);
  EXPECT_EQ(Years(records), (std::vector<int>{0, 0}));
}

TEST(OldMailDates, YearsStayInThePackedRange) {
  // January after December 2047 would belong to 2048, past what the packed date holds, so that
  // record keeps year 0.
  std::vector<OLDMAILADDATA> records = WithDates({PackDateTime(2047, 12, 1, 0, 0), PackDateTime(0, 1, 1, 24, 60)});
  FillMissingYears(records);
  EXPECT_EQ(Years(records), (std::vector<int>{2047, 0}));
}

}  // namespace
}  // namespace taruvo
