// A local time of the tests' day (16 June 2026), for the timer tests'
// injected clock.
#pragma once

#include <ctime>

namespace taruvo::test {

inline std::time_t LocalTestTime(int hour, int minute, int second = 0) {
  std::tm fields{};
  fields.tm_year = 2026 - 1900;
  fields.tm_mon = 5;
  fields.tm_mday = 16;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;
  return std::mktime(&fields);
}

}  // namespace taruvo::test
