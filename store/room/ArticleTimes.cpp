// Setting the timestamps of records from local date and time components
// (the date setting of the article property pages).
#include <ctime>
#include <optional>
#include <vector>

#include "foundation/text/NumberText.h"
#include "store/room/CTArticleData.h"
#include "store/room/RecordChanges.h"

namespace taruvo {
namespace {

struct DateTimeParts {
  int year, month, day, hour, minute, second;
};

// The record's time with the given components put in (negative: keep the
// record's own), as seconds since 1970; none when the result is out of
// range or the local time cannot be converted.
std::optional<int64_t> ComposeTime(int64_t current, const DateTimeParts& given) {
  const time_t now = static_cast<time_t>(current);
  tm local{};
  if (localtime_r(&now, &local) == nullptr) return std::nullopt;
  DateTimeParts p{given.year >= 0 ? given.year : local.tm_year + 1900,
                  given.month >= 0 ? given.month : local.tm_mon + 1,
                  given.day >= 0 ? given.day : local.tm_mday,
                  given.hour >= 0 ? given.hour : local.tm_hour,
                  given.minute >= 0 ? given.minute : local.tm_min,
                  given.second >= 0 ? given.second : local.tm_sec};
  // A day the month does not have (February 29 outside leap years, the
  // 31st of a short month) becomes the first of the next month.
  if (!IsValidDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second)) {
    p.day = 1;
    if (++p.month == 13) {
      p.month = 1;
      ++p.year;
    }
  }
  if (p.year < 1970 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31 || p.hour < 0 || p.hour > 23 ||
      p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59) {
    return std::nullopt;
  }
  tm wanted{};
  wanted.tm_year = p.year - 1900;
  wanted.tm_mon = p.month - 1;
  wanted.tm_mday = p.day;
  wanted.tm_hour = p.hour;
  wanted.tm_min = p.minute;
  wanted.tm_sec = p.second;
  wanted.tm_isdst = -1;  // the zone's rules decide, also inside a change of daylight saving
  const time_t result = mktime(&wanted);
  if (result == static_cast<time_t>(-1)) return std::nullopt;
  return static_cast<int64_t>(result);
}

}  // namespace

bool RecordChanges::SetRecordTimes(std::span<MAILADDATA* const> records, int year, int month, int day, int hour,
                                   int minute, int second, int which) {
  const DateTimeParts given{year, month, day, hour, minute, second};
  // Every result first, so that a failure leaves all records as they were.
  std::vector<int64_t> times;
  times.reserve(records.size());
  for (const MAILADDATA* record : records) {
    if (record == nullptr) continue;
    const std::optional<int64_t> time = ComposeTime(which == 0 ? record->timestamp : record->timestamp2, given);
    if (!time) return false;
    times.push_back(*time);
  }
  size_t next = 0;
  for (MAILADDATA* record : records) {
    if (record == nullptr) continue;
    int64_t& stamp = which == 0 ? record->timestamp : record->timestamp2;
    if (stamp != times[next]) {
      stamp = times[next];
      record->flags |= MailFlag::kChanged;
      m_store.SetChanged();
    }
    ++next;
  }
  m_store.RecountMarks();
  return true;
}

}  // namespace taruvo
