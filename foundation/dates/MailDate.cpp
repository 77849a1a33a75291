// Date header values: a token-by-token reader that gives up on anything it
// cannot be sure of, and the writer of outgoing Date values.
#include "foundation/dates/MailDate.h"

#include <time.h>

#include <array>
#include <climits>

#include "foundation/dates/PackedDateTime.h"
#include "foundation/text/HeaderTokens.h"
#include "foundation/text/NumberText.h"
#include "platform/text/AsciiCase.h"

namespace taruvo {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};

struct NamedZone {
  std::string_view name;
  int minutes;
};
constexpr NamedZone kZones[] = {
    {"UT", 0},         {"GMT", 0},        {"EDT", -4 * 60}, {"EST", -5 * 60},
    {"CDT", -5 * 60},  {"CST", -6 * 60},  {"MDT", -6 * 60}, {"MST", -7 * 60},
    {"PDT", -7 * 60},  {"PST", -8 * 60},  {"JST", 9 * 60},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Like atoi: an optional sign and the leading digits; 0 without digits.
// Saturates instead of overflowing.
int64_t LeadingNumber(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  int64_t value = 0;
  for (const char c : token) {
    if (!IsDigit(c)) break;
    value = value * 10 + (c - '0');
    if (value > INT_MAX) {
      value = INT_MAX;
      break;
    }
  }
  return negative ? -value : value;
}

// 1-12 for a token whose first three letters name a month, else 0.
int MonthOf(std::string_view token) {
  if (token.size() < 3) return 0;
  for (size_t i = 0; i < kMonths.size(); ++i) {
    if (EqualsAsciiNoCase(token.substr(0, 3), kMonths[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The zone offset in minutes; unknown or malformed zones count as 0.
int ZoneMinutes(std::string_view token) {
  for (const NamedZone& zone : kZones) {
    if (EqualsAsciiNoCase(token, zone.name)) return zone.minutes;
  }
  if (token.size() != 5 || (token[0] != '+' && token[0] != '-')) return 0;
  for (size_t i = 1; i < 5; ++i) {
    if (!IsDigit(token[i])) return 0;
  }
  const int minutes = ((token[1] - '0') * 10 + (token[2] - '0')) * 60 +
                      (token[3] - '0') * 10 + (token[4] - '0');
  return token[0] == '-' ? -minutes : minutes;
}

bool Next(std::string_view& cursor, std::string_view& token) {
  return NextHeaderToken(cursor, token, true, false);
}

// Reads "hh:mm:ss" or "hh:mm" (seconds are optional in RFC 5322; none
// means 0). Hours and minutes and the colon between them are required.
bool ReadTime(std::string_view& cursor, int64_t& hour, int64_t& minute, int64_t& second) {
  std::string_view token;
  if (!Next(cursor, token)) return false;
  hour = LeadingNumber(token);
  if (!Next(cursor, token) || token != ":") return false;
  if (!Next(cursor, token)) return false;
  minute = LeadingNumber(token);
  second = 0;
  std::string_view afterMinute = cursor;
  if (!Next(afterMinute, token) || token != ":") {
    // Without seconds "59:10" could as well be minutes and seconds with the
    // hour missing: only a plain time of day is taken.
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
  }
  cursor = afterMinute;
  if (!Next(cursor, token)) return false;
  second = LeadingNumber(token);
  return true;
}

int64_t FullYear(int64_t year) {
  if (year >= 0 && year <= 80) return year + 2000;
  if (year >= 81 && year <= 99) return year + 1900;
  return year;
}

// A day of 1-31, a time of 00:00:00-23:59:60 (60 for a leap second).
bool FieldsArePossible(int64_t day, int64_t hour, int64_t minute, int64_t second) {
  return day >= 1 && day <= 31 && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
         second >= 0 && second <= 60;
}

}  // namespace

int64_t ParseMailDate(std::string_view value) {
  // A leading weekday is recognised only by the comma behind it.
  std::string_view cursor = value;
  std::string_view token;
  if (!(Next(cursor, token) && Next(cursor, token) && token == ",")) cursor = value;

  if (!Next(cursor, token)) return 0;
  const int64_t day = LeadingNumber(token);
  if (!Next(cursor, token)) return 0;
  const int month = MonthOf(token);
  if (month == 0) return 0;
  if (!Next(cursor, token)) return 0;
  const int64_t year = FullYear(LeadingNumber(token));
  int64_t hour = 0, minute = 0, second = 0;
  if (!ReadTime(cursor, hour, minute, second)) return 0;
  const int zone = Next(cursor, token) ? ZoneMinutes(token) : 0;

  // A year outside the range gives no date: subtracting the zone from the 0
  // that the calendar gives for it would turn "no date" into a time near 1970.
  if (year < 1970 || year > 2099) return 0;
  // The calendar sum runs an impossible field on into its neighbours, so
  // "0 Jan" or a day of -49999 would be read as a real date months or
  // centuries away: such a text names no time at all.
  if (!FieldsArePossible(day, hour, minute, second)) return 0;
  // A time in the range but before 1970 UTC once its zone is taken off (the
  // first hours of 1970 east of Greenwich) is a true instant: kept.
  return DateToSeconds(year, month, day, hour, minute, second) - static_cast<int64_t>(zone) * 60;
}

std::string FormatMailDate(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) return {};
  const int64_t offset = local.tm_gmtoff;

  std::string text;
  text.append(local.tm_wday >= 0 && local.tm_wday < 7 ? kWeekdays[local.tm_wday] : "???");
  text.append(", ");
  text += PaddedString(local.tm_mday, 1);
  text.push_back(' ');
  text.append(local.tm_mon >= 0 && local.tm_mon < 12 ? kMonths[local.tm_mon] : "???");
  text.push_back(' ');
  text += PaddedString(int64_t{local.tm_year} + 1900, 1);
  text.push_back(' ');
  text += PaddedString(local.tm_hour, 2);
  text.push_back(':');
  text += PaddedString(local.tm_min, 2);
  text.push_back(':');
  text += PaddedString(local.tm_sec, 2);
  text.push_back(' ');
  const int64_t absOffset = offset < 0 ? -offset : offset;
  text.push_back(offset < 0 ? '-' : '+');
  text += PaddedString(absOffset / 3600, 2);
  text += PaddedString(absOffset / 60 % 60, 2);
  return text;
}

}  // namespace taruvo
