// The RFC 822 date of mail headers: reading a Date value into seconds and
// writing the Date of outgoing mail in the computer's local time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

// Seconds since 1970 (UTC) of a Date header value such as
// "Mon, 5 Jun 2023 10:20:30 +0900"; 0 (no date) when the text cannot be read,
// the year is outside 1970-2099, or a field is impossible (a day outside
// 1-31, an hour outside 0-23, a minute outside 0-59, a second outside 0-60).
// Any other result lies between 1970-01-01 00:00:00 and 2099-12-31 23:59:60
// of the text's zone, which may put a 1970 date east of Greenwich below 0
// (before 1970 UTC), by at most the largest zone, 99:59.
// Two-digit years 0-80 are 2000-2080, 81-99 are 1981-1999. Seconds are
// optional ("10:20" is 10:20:00, and then the hour must be 0-23 and the
// minute 0-59). A zone other than +hhmm/-hhmm or a known name (UT, GMT, EST...,
// JST) counts as +0000.
int64_t ParseMailDate(std::string_view value);

// "Sun, 9 Sep 2001 10:46:40 +0900": the time in the computer's local zone;
// empty when the C library cannot break the time down.
std::string FormatMailDate(int64_t seconds);

}  // namespace taruvo
