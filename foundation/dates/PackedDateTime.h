// Dates of mail records and lists: one 32-bit value in Japan time (UTC+9,
// no daylight saving) with minute resolution, and its conversions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace taruvo {

// Bits 31-21 year (0 = no year), 20-17 month, 16-12 day, 11-6 hour
// (24 or more = no time of day), 5-0 minute. Values compare in time order
// as plain unsigned integers.
using PackedDateTime = uint32_t;

// Japan time is UTC+9 whatever the computer's own time zone.
constexpr int64_t kJapanOffsetSeconds = 9 * 60 * 60;

constexpr int PackedYear(PackedDateTime p) { return static_cast<int>(p >> 21); }
constexpr int PackedMonth(PackedDateTime p) { return static_cast<int>((p >> 17) & 15); }
constexpr int PackedDay(PackedDateTime p) { return static_cast<int>((p >> 12) & 31); }
constexpr int PackedHour(PackedDateTime p) { return static_cast<int>((p >> 6) & 63); }
constexpr int PackedMinute(PackedDateTime p) { return static_cast<int>(p & 63); }

// Seconds since 1970-01-01 00:00 UTC of the given UTC fields; 0 when the year
// is outside 1970-2099 or the month outside 1-12. Day, hour, minute and second
// are not range-checked: values beyond their range run on into the next unit.
int64_t DateToSeconds(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                      int64_t second);

// Month, day, hour and minute are masked to their fields; the year is not
// (a year above 2047 does not fit and wraps).
PackedDateTime PackDateTime(int year, int month, int day, int hour, int minute);

// The Japan-time packed form of a seconds value; seconds are dropped.
// 0 (no date) for a time before 1970-01-01 00:00 Japan time or after the
// last year the packed form holds (2047).
PackedDateTime SecondsToPackedDateTime(int64_t seconds);

// Seconds of a packed value; nothing for an unusable value: year before 1980,
// month outside 1-12, minute above 59, or an hour field above 59. An hour
// field of 24-59 means the value has no time of day: it gives midnight
// (Japan time) of its day.
std::optional<int64_t> PackedDateTimeToSeconds(PackedDateTime packed);

// "2023/06/05"; "----/06/05" for year 0; "----/--/--" for years 1-1986.
std::u16string PackedDateToText(PackedDateTime packed);
// The date text followed by " 10:20", or " --:--" when there is no time.
std::u16string PackedDateTimeToText(PackedDateTime packed);
// "06/05 10:20"; "--/-- --:--" for years 1-1986.
std::u16string PackedDateTimeToShortText(PackedDateTime packed);

}  // namespace taruvo
