/*
 * Checks conversion between the text of a mail Date field and seconds since 1970 UTC, in both
 * directions. A table of texts pins exact results, where 0 stands for "no date", and a second
 * table pins the text written for a moment in a given local zone. The two functions are then run
 * against one another over the years 1970 to 2099. Last, Date fields are cut out of the mail
 * corpus and parsed, with bounds on the values and on the share that is readable. The local zone
 * is process-wide input here, so it is set before the functions are called.
 */
#include "foundation/dates/MailDate.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

// The text is a string_view so that a case can carry its own length: the "NUL inside" case passes
// 25 bytes, 9 of them after the NUL, which a plain C string would cut off.
struct DateCase {
  const char* name;
  std::string_view text;
  // Zero means the text is refused. The zone is subtracted from the time in the text: 10:20:30
  // +0900 is 01:20:30 UTC, so its value is 32400 below that of 10:20:30 GMT. Two-digit years split
  // between 80 and 81: 80 is expected as 2080, 81 as 1981.
  int64_t seconds;
};

// Expected values worked out with an independent calendar (seconds of the
// UTC time the text names).
const DateCase kDateCases[] = {
    {"Part example", "Mon, 5 Jun 2023 10:20:30 +0900", 1685928030},
    {"GMT", "Mon, 5 Jun 2023 10:20:30 GMT", 1685960430},
    {"comment instead of zone", "Mon, 5 Jun 2023 10:20:30 (JST)", 1685960430},
    {"zone and comment", "Mon, 5 Jun 2023 10:20:30 +0900 (JST)", 1685928030},
    {"no zone", "Mon, 5 Jun 2023 10:20:30", 1685960430},
    {"two-digit year 23", "5 Jun 23 10:20:30 GMT", 1685960430},
    {"two-digit year 81", "5 Jun 81 10:20:30 GMT", 360584430},
    {"two-digit year 80", "5 Jun 80 10:20:30 GMT", 3484808430},
    // RFC 5322: seconds are optional.
    {"no seconds", "5 Jun 2023 10:20 +0900", 1685928000},
    {"no seconds, RFC 5322 example", "Fri, 21 Nov 1997 09:55 -0600", 880127700},
    {"no seconds, no zone", "5 Jun 2023 10:20", 1685960400},
    {"no seconds, comment as zone", "5 Jun 2023 10:20 (JST)", 1685960400},
    {"no seconds, minute out of range", "5 Jun 2023 10:60 +0900", 0},
    {"month in lower case", "5 june 2023 10:20:30 +0900", 1685928030},
    {"zone +09 too short", "5 Jun 2023 10:20:30 +09", 1685960430},
    {"full weekday and month names", "Monday, 5 June 2023 10:20:30 +0900", 1685928030},
    {"no blank after comma", "Mon,5 Jun 2023 10:20:30 +0900", 1685928030},
    {"zero-padded day", "Mon, 05 Jun 2023 10:20:30 +0900", 1685928030},
    {"unknown weekday is not looked at", "Xyz, 5 Jun 2023 10:20:30 +0900", 1685928030},
    {"weekday without comma", "Mon 5 Jun 2023 10:20:30 +0900", 0},
    {"comment between tokens", "Mon, 5 (fifth) Jun 2023 10:20:30 +0900", 1685928030},
    {"blanks around colons", "Mon, 5 Jun 2023 10 : 20 : 30 +0900", 1685928030},
    {"dots instead of colons", "Mon, 5 Jun 2023 10.20.30 +0900", 0},
    {"lower-case zone name", "Mon, 5 Jun 2023 10:20:30 pst", 1685989230},
    {"minus zero", "Mon, 5 Jun 2023 10:20:30 -0000", 1685960430},
    {"zone +2400", "Mon, 5 Jun 2023 10:20:30 +2400", 1685874030},
    {"ISO 8601", "2023-06-05T10:20:30+09:00", 0},
    {"NUL inside", std::string_view("Mon, 5 Jun 2023\0 10:20:30", 25), 0},
    {"leap day", "Sat, 29 Feb 2020 12:00:00 +0000", 1582977600},
    {"second 60 runs on", "Mon, 5 Jun 2023 10:20:60 +0000", 1685960460},
    {"day 31 of February runs on", "31 Feb 2023 00:00:00 +0000", 1677801600},
    // Impossible fields name no time: the calendar sum would run them on
    // into a real date months or centuries away.
    {"day 32", "Tue, 32 Jan 2023 00:00:00 +0000", 0},
    {"day 0", "0 Jan 1970 00:00:00 +0000", 0},
    {"day far below 0", "-49999 Oct 2000 08:00:00 +0000", 0},
    {"hour 24", "5 Jun 2023 24:00:00 +0000", 0},
    {"negative hour", "5 Jun 2023 -1:00:00 +0000", 0},
    {"negative minute", "5 Jun 2023 10:-5:00 +0000", 0},
    {"minute 60", "5 Jun 2023 10:60:00 +0000", 0},
    {"negative second", "5 Jun 2023 10:20:-1 +0000", 0},
    {"second 61", "5 Jun 2023 10:20:61 +0000", 0},
    {"second far above 60", "5 Jun 2023 10:20:99999 +0000", 0},
    {"last second of 2099", "31 Dec 2099 23:59:59 +0000", 4102444799},
    {"year 2100", "1 Jan 2100 00:00:00 +0000", 0},
    {"year 1969 gives no date, not the zone", "Thu, 13 Feb 1969 23:32:54 -0330", 0},
    {"year 3609", "Mon, 30 Jun 3609 15:33:50 +0600", 0},
    {"huge year", "Mon, 5 Jun 99999999999999999999 10:20:30", 0},
    {"negative year", "Mon, 5 Jun -5 10:20:30", 0},
    {"before 1970 after the zone", "1 Jan 1970 00:00:00 +0100", -3600},
    {"just after 1970", "1 Jan 1970 00:00:00 -0100", 3600},
    // Forms seen in real mail.
    {"extra blanks", "        Thu, 10 Jan 2002 13:59:53 -0800", 1010699993},
    {"zone with named comment", "Fri, 20 Oct 2006 04:28:33 -0400 (EDT)", 1161332913},
    {"named zone MST", "Wed, 9 Jan 2002 19:47:50 MST", 1010630870},
    {"named zone UT", "Tue, 22 Jan 2002 14:35:28 UT", 1011710128},
    {"odd zone minutes", "Tue, 04 Dec 2001 17:11:25 -0459", 1007503825},
    {"broken zone counts as 0", "Tue, 12 Oct 2010 16:21:05 H0500", 1286900465},
    {"unknown zone name", "Tue, 21 Apr 2020 15:40:22 CEST", 1587483622},
    {"two-digit year 97", "21 Nov 97 09:55:06 GMT", 880106106},
    {"hour missing", "Wed, 15 Dec 2010    59:10 -0500", 0},
    {"weekday only", "Thu,", 0},
    {"empty", "", 0},
    {"blanks only", "   ", 0},
    {"not a month", "Pn, 29 paX 2007 21:13:00 +0100", 0},
    {"HTML left in a folded header", "<HR>", 0},
    {"eight-bit comment", "Sat, 20 Sep 2008 20:04:30 +0300 (\xf9\xf2\xe5\xef)", 1221930270},
};

TEST(MailDate, ParsesDateHeaderValues) {
  // The expected values are the same under both local zones, because a text without a usable zone
  // counts as UTC and not as local time. Reading it as local time would put the Tokyo pass 32400
  // seconds off.
  for (const char* zone : {"Asia/Tokyo", "UTC"}) {
    test::TimeZoneScope tz(zone);
    for (const DateCase& c : kDateCases) {
      SCOPED_TRACE(std::string(zone) + ": " + c.name);
      EXPECT_EQ(ParseMailDate(c.text), c.seconds);
    }
  }
}

// The offset has to be the one in force at the given moment, not a fixed one per zone: New York
// gives -0400 in September 2001 and -0500 in November. For 1000000000, which is 01:46:40 UTC,
// Tokyo adds nine hours and shows 10:46:40, while New York falls back to the previous day. The day
// of the month is written without a leading zero.
TEST(MailDate, FormatsInTheLocalZone) {
  struct Case {
    const char* zone;
    int64_t seconds;
    const char* text;
  };
  const Case kCases[] = {
      {"Asia/Tokyo", 1000000000, "Sun, 9 Sep 2001 10:46:40 +0900"},
      {"UTC", 1000000000, "Sun, 9 Sep 2001 01:46:40 +0000"},
      {"America/New_York", 1000000000, "Sat, 8 Sep 2001 21:46:40 -0400"},
      {"America/New_York", 1005000000, "Mon, 5 Nov 2001 17:40:00 -0500"},
      {"Asia/Kolkata", 1685928030, "Mon, 5 Jun 2023 06:50:30 +0530"},
      {"America/St_Johns", 1685928030, "Sun, 4 Jun 2023 22:50:30 -0230"},
      {"UTC", 0, "Thu, 1 Jan 1970 00:00:00 +0000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.text);
    // FormatMailDate takes nothing but the seconds, so the zone has to be in place before the
    // call.
    test::TimeZoneScope tz(c.zone);
    EXPECT_EQ(FormatMailDate(c.seconds), c.text);
  }
}

TEST(MailDate, FormattedDatesParseBack) {
  for (const char* zone : {"Asia/Tokyo", "UTC", "America/St_Johns"}) {
    test::TimeZoneScope tz(zone);
    // From the second day on, so that no local time falls in 1969.
    for (int64_t s = 86400; s < 4102444800; s += 86400 * 97 + 3671) {
      // The step is 97 days, 1 hour, 1 minute and 11 seconds, so season and time of day both shift
      // between samples, about 490 per zone. The last sample lies some 27 days before 2100, so no
      // local date reaches that year, which the parser refuses.
      ASSERT_EQ(ParseMailDate(FormatMailDate(s)), s) << zone << " " << FormatMailDate(s);
    }
  }
}

// The unfolded values of the Date fields in the header of a mail file.
std::vector<std::string> DateFields(const std::string& mail) {
  std::vector<std::string> values;
  // Points at the value that a folded line would continue, or is null while the current field is
  // not a Date. It is set again right after each push_back, because growing the vector may move
  // the strings.
  std::string* current = nullptr;
  size_t pos = 0;
  while (pos < mail.size()) {
    size_t end = mail.find('\n', pos);
    if (end == std::string::npos) end = mail.size();
    std::string line = mail.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first empty line ends the header, so a line starting with "Date:" in the body is not
    // collected.
    if (line.empty()) break;
    if (line[0] == ' ' || line[0] == '\t') {
      // The continuation keeps its own leading blank and gets one more space in front: "5 Jun"
      // followed by a line of tab and "2023" becomes "5 Jun", space, tab, "2023".
      if (current != nullptr) *current += " " + line;
      continue;
    }
    current = nullptr;
    // The comparison starts at the first character, so a name such as "Resent-Date:" does not
    // match. Upper and lower case are equal.
    if (line.size() >= 5 && strncasecmp(line.c_str(), "date:", 5) == 0) {
      values.push_back(line.substr(5));
      current = &values.back();
    }
  }
  return values;
}

TEST(MailDate, DatesOfTheMailCorpusParseToPlausibleValues) {
  const std::filesystem::path dir = test::MailCorpusDir();
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  const int64_t kEarliest = 315532800;   // 1980-01-01
  const int64_t kLatest = 4102444800;    // 2100-01-01
  int fields = 0;
  int parsed = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string mail = test::ReadFileBytes(entry.path());
    std::vector<std::string> dates = DateFields(mail);
    for (const std::string& value : dates) {
      SCOPED_TRACE(entry.path().string() + ": " + value);
      ++fields;
      // An owned copy of exactly the value, so a read past it would show.
      const std::string copy = value;
      const int64_t seconds = ParseMailDate(copy);
      if (seconds != 0) {
        ++parsed;
        EXPECT_GE(seconds, kEarliest);
        EXPECT_LT(seconds, kLatest);
      }
    }
    if (entry.path().filename().string().starts_with("bad_date_header")) {
      // Without this check a file that yields no Date field would pass, since the loop below would
      // have nothing to compare.
      ASSERT_FALSE(dates.empty());
      for (const std::string& value : dates) EXPECT_EQ(ParseMailDate(value), 0) << value;
    }
  }
  // Most real mail carries a readable date.
  EXPECT_GT(fields, 0);
  // Whole-number form of "more than 80 percent": 81 of 100 passes, 80 of 100 does not.
  EXPECT_GT(parsed * 10, fields * 8) << parsed << " of " << fields;
}

}  // namespace
}  // namespace taruvo
