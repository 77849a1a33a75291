/*
 * Checks the path from calendar fields to seconds, from seconds to a packed value holding Japan
 * time, and from there back to seconds or on to display text. Expected packed values come from a
 * local helper and not from PackDateTime, so a wrong shift in the tested code cannot cancel itself
 * out. Failure is reported in two ways: the conversions to seconds from fields and to a packed
 * value from seconds give 0, while unpacking to seconds gives an empty optional.
 */
#include "foundation/dates/PackedDateTime.h"

#include <gtest/gtest.h>

#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

// Packed values written out from the bit layout by hand:
// year << 21 | month << 17 | day << 12 | hour << 6 | minute.
constexpr PackedDateTime Bits(uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi) {
  // Nothing is masked here, so an argument too wide for its field would spill into the next one.
  // The widths are 6 bits for minute and hour, 5 for the day, 4 for the month and the remaining 11
  // for the year, which therefore ends at 2047.
  return y << 21 | mo << 17 | d << 12 | h << 6 | mi;
}

// Year and month are range-checked and give 0 when outside 1970 to 2099 or 1 to 12. Day, hour and
// second are simply summed: 32 January 2023 comes out as 1 February, 1675209600. A result of 0 is
// also the correct value of the epoch, so it does not by itself tell a refusal.
TEST(PackedDateTime, DateToSecondsCountsDaysAndRunsOnBeyondFieldRanges) {
  struct Case {
    const char* name;
    int64_t y, mo, d, h, mi, s;
    int64_t seconds;
  };
  constexpr Case kCases[] = {
      {"epoch", 1970, 1, 1, 0, 0, 0, 0},
      {"Part example in UTC", 2023, 6, 5, 1, 20, 30, 1685928030},
      {"leap day 2000", 2000, 2, 29, 0, 0, 0, 951782400},
      {"after leap day 2024", 2024, 3, 1, 0, 0, 0, 1709251200},
      {"last second of 2099", 2099, 12, 31, 23, 59, 59, 4102444799},
      {"year before range", 1969, 12, 31, 23, 59, 59, 0},
      {"year after range", 2100, 1, 1, 0, 0, 0, 0},
      {"month 0", 2023, 0, 1, 0, 0, 0, 0},
      {"month 13", 2023, 13, 1, 0, 0, 0, 0},
      {"day 32 runs into February", 2023, 1, 32, 0, 0, 0, 1675209600},
      {"hour 24 runs into the next day", 2023, 6, 4, 24, 0, 0, 1685923200},
      {"second 60 runs into the next minute", 2023, 6, 5, 0, 0, 60, 1685923260},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DateToSeconds(c.y, c.mo, c.d, c.h, c.mi, c.s), c.seconds);
  }
}

TEST(PackedDateTime, PacksFieldsIntoTheirBits) {
  EXPECT_EQ(PackDateTime(2023, 6, 5, 10, 20), Bits(2023, 6, 5, 10, 20));
  // Worked sum: 2023 << 21 is 0xFCE00000, 6 << 17 is 0xC0000, 5 << 12 is 0x5000, 10 << 6 is 0x280
  // and 20 is 0x14.
  EXPECT_EQ(PackDateTime(2023, 6, 5, 10, 20), 0xFCEC5294u);
  // Fields are masked, the year is not.
  EXPECT_EQ(PackDateTime(2023, 16 + 6, 32 + 5, 64 + 10, 64 + 20), Bits(2023, 6, 5, 10, 20));
  // Hour 63 is no time of day but fits the six bits, so the getters must hand back the raw field
  // without a range check.
  const PackedDateTime p = PackDateTime(2047, 12, 31, 63, 59);
  EXPECT_EQ(PackedYear(p), 2047);
  EXPECT_EQ(PackedMonth(p), 12);
  EXPECT_EQ(PackedDay(p), 31);
  EXPECT_EQ(PackedHour(p), 63);
  EXPECT_EQ(PackedMinute(p), 59);
  // With the year in the highest bits and the minute in the lowest, comparing packed numbers
  // compares the dates. These two cases cross a day and a year boundary, where the lower fields
  // drop.
  EXPECT_LT(PackDateTime(2023, 6, 5, 23, 59), PackDateTime(2023, 6, 6, 0, 0));
  EXPECT_LT(PackDateTime(2022, 12, 31, 23, 59), PackDateTime(2023, 1, 1, 0, 0));
}

// Japan time is UTC plus 32400 seconds, so -32400 is the earliest second that still falls in 1970,
// and one second less gives 0. The INT64_MAX case matters because adding the nine hours to it
// would overflow.
TEST(PackedDateTime, SecondsBecomeJapanTimeWhateverTheLocalZone) {
  struct Case {
    const char* name;
    int64_t seconds;
    PackedDateTime packed;
  };
  constexpr Case kCases[] = {
      {"epoch is 09:00 in Japan", 0, Bits(1970, 1, 1, 9, 0)},
      {"seconds dropped", 1685928030, Bits(2023, 6, 5, 10, 20)},
      {"crossing midnight in Japan", 1685977200, Bits(2023, 6, 6, 0, 0)},
      {"leap day", 951782400, Bits(2000, 2, 29, 9, 0)},
      {"first Japan midnight", -32400, Bits(1970, 1, 1, 0, 0)},
      {"before 1970 in Japan", -32401, 0},
      {"last minute of 2047 in Japan", 2461417140, Bits(2047, 12, 31, 23, 59)},
      {"2048 does not fit", 2461417200, 0},
      {"far future", INT64_MAX, 0},
      {"far past", INT64_MIN, 0},
  };
  for (const char* zone : {"Asia/Tokyo", "UTC", "America/New_York"}) {
    test::TimeZoneScope tz(zone);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(zone) + ": " + c.name);
      EXPECT_EQ(SecondsToPackedDateTime(c.seconds), c.packed);
    }
  }
}

// Hours 24 and 59 mark a date without a time and give Japan midnight whatever the minute says:
// 59:30 on 5 June 2023 is 1685890800, the same as 00:00. Hour 63 and minute 60 are refused, as are
// years before 1980.
TEST(PackedDateTime, PackedToSecondsRefusesUnusableValuesAndDatesWithoutTimeAreMidnight) {
  struct Case {
    const char* name;
    PackedDateTime packed;
    std::optional<int64_t> seconds;
  };
  const Case kCases[] = {
      {"Part example", Bits(2023, 6, 5, 10, 20), 1685928000},
      {"year 1980", Bits(1980, 1, 1, 9, 0), 315532800},
      {"year 1979", Bits(1979, 12, 31, 9, 0), std::nullopt},
      {"no year", Bits(0, 6, 5, 10, 20), std::nullopt},
      {"hour 24 means no time: midnight", Bits(2023, 6, 5, 24, 0), 1685890800},
      {"hour 59 means no time: midnight", Bits(2023, 6, 5, 59, 30), 1685890800},
      {"midnight itself", Bits(2023, 6, 5, 0, 0), 1685890800},
      {"hour 63", Bits(2023, 6, 5, 63, 0), std::nullopt},
      {"minute 60", Bits(2023, 6, 5, 10, 60), std::nullopt},
      {"month 0", Bits(2023, 0, 5, 10, 20), std::nullopt},
      {"month 13", Bits(2023, 13, 5, 10, 20), std::nullopt},
      {"last hour", Bits(2023, 6, 5, 23, 59), 1685977140},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackedDateTimeToSeconds(c.packed), c.seconds);
  }
}

TEST(PackedDateTime, RoundTripsEveryMinuteStepThroughTheRange) {
  // From the first Japan-time minute of 1980 to the end of 2047, in steps
  // that land on every hour and minute value.
  const int64_t first = 315500400;
  const int64_t last = 2461417140;
  for (int64_t s = first; s <= last; s += 7 * 86400 + 3600 + 60) {
    const PackedDateTime packed = SecondsToPackedDateTime(s);
    ASSERT_NE(packed, 0u) << s;
    const std::optional<int64_t> back = PackedDateTimeToSeconds(packed);
    // This has to stop the test on an empty result, because the next lines dereference the
    // optional.
    ASSERT_TRUE(back.has_value()) << s;
    // Packing drops the seconds, so the way back gives the start of the minute. Start and step are
    // both multiples of 60, so the remainder is 0 for the samples used here.
    ASSERT_EQ(*back, s - s % 60) << s;
    ASSERT_EQ(SecondsToPackedDateTime(*back), packed) << s;
  }
}

// A year of 0 hides just the year, while 1 and 1985 hide the whole date and time. This limit
// differs from that of PackedDateTimeToSeconds, which already accepts 1980. The short text leaves
// out the year, so "no year" looks like an ordinary date there.
TEST(PackedDateTime, DisplayTexts) {
  struct Case {
    const char* name;
    PackedDateTime packed;
    std::u16string_view date, dateTime, shortText;
  };
  const Case kCases[] = {
      {"ordinary", Bits(2023, 6, 5, 10, 20), u"2023/06/05", u"2023/06/05 10:20", u"06/05 10:20"},
      {"midnight", Bits(2023, 6, 5, 0, 0), u"2023/06/05", u"2023/06/05 00:00", u"06/05 00:00"},
      {"no time of day", Bits(2023, 6, 5, 24, 0), u"2023/06/05", u"2023/06/05 --:--",
       u"06/05 --:--"},
      {"no year", Bits(0, 6, 5, 10, 20), u"----/06/05", u"----/06/05 10:20", u"06/05 10:20"},
      {"year 1985 hidden", Bits(1985, 6, 5, 10, 20), u"----/--/--", u"----/--/-- --:--",
       u"--/-- --:--"},
      {"year 1 hidden", Bits(1, 6, 5, 10, 20), u"----/--/--", u"----/--/-- --:--",
       u"--/-- --:--"},
      {"year 1987 shown", Bits(1987, 1, 2, 3, 4), u"1987/01/02", u"1987/01/02 03:04",
       u"01/02 03:04"},
      {"zero", 0, u"----/00/00", u"----/00/00 00:00", u"00/00 00:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackedDateToText(c.packed), c.date);
    EXPECT_EQ(PackedDateTimeToText(c.packed), c.dateTime);
    EXPECT_EQ(PackedDateTimeToShortText(c.packed), c.shortText);
  }
}

}  // namespace
}  // namespace taruvo
