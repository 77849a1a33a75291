// The two times that decide whether an article is new or expired: the
// current time and the clear-new time (the SETTING.DAT value TimeClearNew,
// which the application hands over at start-up and whenever the new marks
// are cleared). Tests install a clock of their own.
#pragma once

#include <cstdint>

namespace taruvo {

class StoreClock {
 public:
  virtual ~StoreClock() = default;
  // Seconds since 1970 UTC.
  virtual int64_t Now() = 0;
};

// The installed clock's time (the system clock when none is installed).
int64_t StoreNow();
// Installs a clock (null restores the system clock) and returns the previous one.
StoreClock* SetStoreClock(StoreClock* clock);

// Articles stamped at or after this time (seconds since 1970) are new.
int64_t TimeClearNew();
void SetTimeClearNew(int64_t seconds);

}  // namespace taruvo
