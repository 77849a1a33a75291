// The date of a predecessor article, read from its title line and the
// lines after it, and the years filled in for dates that lack one. Every
// number read is checked: a date that does not exist is no date.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dates/PackedDateTime.h"
#include "migrate/OLDMAILADDATA.h"

namespace taruvo {

// "送信簿(" in code page 932: the title line of an article of the send book.
inline constexpr std::string_view kSendBookTitle = "\x91\x97\x90\x4D\x95\xEB(";

// A send-book title (at least 23 bytes): year in columns 7-10, month
// 12-13, day 15-16, hour 18-19, minute 21-22; nothing when the line is not
// one or its date does not exist.
std::optional<PackedDateTime> SendBookTitleDate(std::string_view line);

// An ordinary title (at least 20 bytes, "/" in column 18): month in 16-17
// and day in 19-20, which must exist (29 February is allowed, the year
// being unknown).
struct TitleMonthDay {
  int month = 0;
  int day = 0;
};
std::optional<TitleMonthDay> OrdinaryTitleDate(std::string_view line);

// A date text at the end of a line: its last 16 bytes as "YYYY/MM/DD HH:MM",
// else its last 14 as "YY/MM/DD HH:MM" (below 80: 20YY, else 19YY).
std::optional<PackedDateTime> TrailingDateText(std::string_view line);

// What the first lines of an article (without their line ends; the first
// is the title line) tell of its date: the send-book date, or the title's
// month and day with the year and time of start, completed from a date
// text in up to three further lines when the article was received as text
// (flags bit 0) of none of the kinds binary, absence notice and send book.
// A further line is looked at only while the bytes counted so far (each
// line plus 2 for its line end) are below length. sendBook tells that the
// title was a send-book one.
std::optional<PackedDateTime> ReadArticleDate(std::span<const std::string> lines, uint32_t length, uint32_t flags,
                                              uint16_t kind, PackedDateTime start, bool& sendBook);

// Gives a year to the dates without one, from the nearest dated record and
// the months between: a step back of two months or more from one record to
// the next is a new year. Records without a month are passed over; nothing
// changes when no record has a year.
void FillMissingYears(std::vector<OLDMAILADDATA>& records);

}  // namespace taruvo
