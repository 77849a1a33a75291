// Packed Japan-time dates: the calendar arithmetic and the display texts.
#include "foundation/dates/PackedDateTime.h"

#include <chrono>

#include "foundation/text/NumberText.h"

namespace taruvo {

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The year counts as shown when it is 0 (month and day only) or at least 1987.
bool YearShown(PackedDateTime packed) {
  const int year = PackedYear(packed);
  return year == 0 || year >= 1987;
}

void AppendTimePart(std::u16string& out, PackedDateTime packed) {
  if (YearShown(packed) && PackedHour(packed) < 24) {
    out.push_back(u' ');
    out += PaddedText(PackedHour(packed), 2);
    out.push_back(u':');
    out += PaddedText(PackedMinute(packed), 2);
  } else {
    out += u" --:--";
  }
}

}  // namespace

int64_t DateToSeconds(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                      int64_t second) {
  if (year < 1970 || year > 2099 || month < 1 || month > 12) return 0;
  // Every fourth year is a leap year, which is exact from 1901 to 2099.
  int64_t days = 365 * year + (year - 1) / 4 - 719542;
  for (int m = 1; m < month; ++m) {
    days += kMonthDays[m - 1];
    if (m == 2 && year % 4 == 0) ++days;
  }
  return (day - 1 + days) * 86400 + (hour * 60 + minute) * 60 + second;
}

PackedDateTime PackDateTime(int year, int month, int day, int hour, int minute) {
  uint32_t packed = static_cast<uint32_t>(year);
  packed = packed * 16 + (static_cast<uint32_t>(month) & 15);
  packed = packed * 32 + (static_cast<uint32_t>(day) & 31);
  packed = packed * 64 + (static_cast<uint32_t>(hour) & 63);
  packed = packed * 64 + (static_cast<uint32_t>(minute) & 63);
  return packed;
}

PackedDateTime SecondsToPackedDateTime(int64_t seconds) {
  // The year field holds 0-2047; nothing before 1970 in Japan time is a mail date.
  static const int64_t kFirstUnpackable = DateToSeconds(2048, 1, 1, 0, 0, 0) - kJapanOffsetSeconds;
  if (seconds < -kJapanOffsetSeconds || seconds >= kFirstUnpackable) return 0;
  const int64_t local = seconds + kJapanOffsetSeconds;
  const int64_t inDay = local % 86400;
  const std::chrono::year_month_day date{
      std::chrono::sys_days{std::chrono::days{local / 86400}}};
  return PackDateTime(static_cast<int>(date.year()),
                      static_cast<int>(static_cast<unsigned>(date.month())),
                      static_cast<int>(static_cast<unsigned>(date.day())),
                      static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60));
}

std::optional<int64_t> PackedDateTimeToSeconds(PackedDateTime packed) {
  // An hour field of 24-59 means "no time of day": such a date counts as
  // midnight of its day (never as hours run on into the next day), so that
  // it sorts and compares with the others. 60-63 is no value at all.
  const int hour = PackedHour(packed);
  if (PackedYear(packed) < 1980 || hour > 59 || PackedMinute(packed) > 59) return std::nullopt;
  const bool timeOfDay = hour < 24;
  const int64_t seconds = DateToSeconds(PackedYear(packed), PackedMonth(packed), PackedDay(packed),
                                        timeOfDay ? hour : 0, timeOfDay ? PackedMinute(packed) : 0, 0);
  if (seconds == 0) return std::nullopt;  // month out of range (or year past 2099)
  return seconds - kJapanOffsetSeconds;
}

std::u16string PackedDateToText(PackedDateTime packed) {
  const int year = PackedYear(packed);
  if (!YearShown(packed)) return u"----/--/--";
  std::u16string text;
  if (year == 0) {
    text = u"----";
  } else {
    text += PaddedText(year, 4);
  }
  text.push_back(u'/');
  text += PaddedText(PackedMonth(packed), 2);
  text.push_back(u'/');
  text += PaddedText(PackedDay(packed), 2);
  return text;
}

std::u16string PackedDateTimeToText(PackedDateTime packed) {
  std::u16string text = PackedDateToText(packed);
  AppendTimePart(text, packed);
  return text;
}

std::u16string PackedDateTimeToShortText(PackedDateTime packed) {
  std::u16string text;
  if (YearShown(packed)) {
    text += PaddedText(PackedMonth(packed), 2);
    text.push_back(u'/');
    text += PaddedText(PackedDay(packed), 2);
  } else {
    text = u"--/--";
  }
  AppendTimePart(text, packed);
  return text;
}

}  // namespace taruvo
