// The names of communication logs that the expiry accepts, and the expiry
// itself: old logs go, anything else in RawLog/ stays.
#include "transfer/connection/RawLogPurge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/TestPaths.h"
#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Checks log expiry in two steps: ParseRawLogName turns a file name into a time, and PurgeRawLogs
// deletes by age. Names are read as local time, so both tests pin the zone to UTC before comparing
// with fixed seconds. The first test runs a table of names without touching the disk; the second
// fills a temporary RawLog folder, then checks the count returned and the names left.
TEST(RawLogPurgeTest, OnlyStampNamesOfValidLocalTimesAreAccepted) {
  test::TimeZoneScope zone("UTC0");
  struct Case {
    const char* name;
    bool accepted;
    std::time_t time;
  };
  constexpr Case kCases[] = {
      {"20240131_0905.log", true, 1'706'691'900},
      {"20240229_2359.LOG", true, 1'709'251'140},
      {"19700101_0000.log", true, 0},
      {"20230229_1200.log", false, 0},  // no 29 February in 2023
      {"20240131_0960.log", false, 0},  // minute 60
      {"20240131_2400.log", false, 0},
      {"19691231_2359.log", false, 0},
      {"20240131-0905.log", false, 0},
      {"20240131_0905.txt", false, 0},
      {"20240131_0905.log.old", false, 0},
      {"2024013_10905.log", false, 0},
      {"", false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Neither 0 nor any expected time, so a refused name that wrote 0 would show.
    std::time_t time = 12345;
    EXPECT_EQ(ParseRawLogName(c.name, time), c.accepted);
    EXPECT_EQ(time, c.accepted ? c.time : 12345) << "a refused name leaves the time alone";
  }
}

TEST(RawLogPurgeTest, OldLogsGoAndNothingElseIsTouched) {
  test::TimeZoneScope zone("UTC0");
  test::TempDir data;
  const fs::path logs = data / "RawLog";
  fs::create_directory(logs);
  for (const char* name : {"20240101_0000.log", "20240115_0000.log", "20240116_0001.log", "readme.log"}) {
    // Written just now, so only the time in the name can make these files old.
    test::WriteFileBytes(logs / name, "x");
  }
  fs::create_directory(logs / "20231201_0000.log");  // a folder with a log's name
  test::WriteFileBytes(data / "outside.txt", "kept");
  fs::create_symlink(data / "outside.txt", logs / "20231202_0000.log");
  const std::time_t now = 1'706'572'800;  // 2024-01-30 00:00 UTC: 14 days after 01-16 00:00
  // The cut-off is 1'706'572'800 - 14 * 86'400 = 1'705'363'200. 20240116_0001 is 60 seconds newer
  // and stays; the two earlier logs and the link make 3.
  EXPECT_EQ(PurgeRawLogs(data.Path(), 14, now), 3u);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(logs)) left.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"20231201_0000.log", "20240116_0001.log", "readme.log"}));
  EXPECT_EQ(test::ReadFileBytes(data / "outside.txt"), "kept") << "a link goes, never what it names";
  EXPECT_EQ(PurgeRawLogs(data / "missing", 14, now), 0u);
}

}  // namespace
}  // namespace taruvo
