// The timer-access schedule: times of day, the expansion of each schedule
// type into due minutes, and TIMER.DAT written and read back.
#include "transfer/CTimerData.h"

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// An hour or a minute may have one digit or two. Blanks, a third digit, a missing part and a
// full-width digit make the whole text invalid, rather than being trimmed or guessed at.
TEST(CTimerDataTest, TimesOfDay) {
  struct Case {
    const char16_t* text;
    uint16_t minute;
  };
  // The value is hour * 60 + minute: 7:05 gives 7 * 60 + 5 = 425, and 23:59 gives 1439, the
  // largest valid one. 24:00 would be 1440 and is refused.
  constexpr Case kCases[] = {
      {u"7:05", 425},  {u"07:5", 425},  {u"0:00", 0},  {u"23:59", 1439}, {u"24:00", kInvalidTimeOfDay},
      {u"12:60", kInvalidTimeOfDay}, {u"", kInvalidTimeOfDay}, {u"7", kInvalidTimeOfDay},
      {u"007:05", kInvalidTimeOfDay}, {u" 7:05", kInvalidTimeOfDay}, {u"7:05 ", kInvalidTimeOfDay},
      {u":05", kInvalidTimeOfDay}, {u"7:", kInvalidTimeOfDay}, {u"７:05", kInvalidTimeOfDay},
  };
  // The text's length is printed because a narrow stream cannot print char16_t text.
  for (const Case& c : kCases) EXPECT_EQ(ParseTimeOfDay(c.text), c.minute) << std::u16string(c.text).size();
}

TEST(CTimerDataTest, EachTypeExpandsToItsDueMinutes) {
  struct Case {
    const char* name;
    int32_t type;
    const char16_t* time;
    const char16_t* list;
    const char16_t* from;
    const char16_t* to;
    const char16_t* interval;
    std::vector<uint16_t> due;
  };
  // Due minutes come out sorted and within one day, whatever order they arise in. From 23:00 to
  // 1:00 by 60 steps through 1380, 1440 and 1500; the last two wrap to 0 and 60, hence {0, 60,
  // 1380}. A whole day leaves out its end, so 720 is listed once for 12:00 to 12:00.
  const Case kCases[] = {
      {"once", 0, u"9:30", u"", u"", u"", u"", {570}},
      {"once at an invalid time", 0, u"9:75", u"", u"", u"", u"", {}},
      {"a list, invalid entries skipped", 1, u"", u"21:00\t7:05  bad 23:59", u"", u"", u"", {425, 1260, 1439}},
      {"every 30 minutes from 8 to 10", 2, u"", u"", u"8:00", u"10:00", u"30", {480, 510, 540, 570, 600}},
      {"across midnight", 2, u"", u"", u"23:00", u"1:00", u"60", {0, 60, 1380}},
      {"to equal to from: a whole day", 2, u"", u"", u"12:00", u"12:00", u"720", {0, 720}},
      {"no end: a whole day from the start", 2, u"", u"", u"", u"", u"480", {0, 480, 960}},
      {"an interval longer than the span", 2, u"", u"", u"8:00", u"9:00", u"1440", {480}},
      {"no interval", 2, u"", u"", u"8:00", u"9:00", u"0", {}},
      {"no method chosen", -1, u"9:30", u"9:30", u"", u"", u"30", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CTimerData data;
    data.Type = c.type;
    data.Time = c.time;
    data.TimeList = c.list;
    data.TimeFrom = c.from;
    data.TimeTo = c.to;
    data.TimeInterval = c.interval;
    // DueMinutes is derived from the fields, so Expand has to run after they are set.
    data.Expand();
    EXPECT_EQ(data.DueMinutes(), c.due);
  }
}

TEST(CTimerDataTest, DueOnlyWhileOnAndForRealTimes) {
  CTimerData data;
  data.Type = 1;
  data.TimeList = u"0:00 23:59";
  data.Expand();
  EXPECT_FALSE(data.IsDue(0, 0)) << "off";
  data.TimerAccess = 1;
  EXPECT_TRUE(data.IsDue(0, 0));
  EXPECT_TRUE(data.IsDue(23, 59));
  EXPECT_FALSE(data.IsDue(0, 1));
  // 24:00 must not wrap round to the listed 0:00.
  EXPECT_FALSE(data.IsDue(24, 0));
  EXPECT_FALSE(data.IsDue(-1, 1439));
  EXPECT_FALSE(data.IsDue(0, 60));
}

TEST(CTimerDataTest, TimerDatRoundTripsAndReadsLeniently) {
  test::TempDir data;
  CTimerData written;
  written.TimerAccess = 1;
  written.ClearNew = 1;
  written.AccountFlag = 1;
  written.Account = {u"me@example.com", u"仕事@example.jp"};
  written.Type = 1;
  written.TimeList = u"9:00 18:30";
  ASSERT_TRUE(written.Save(data.Path()));
  CTimerData read;
  ASSERT_TRUE(read.Load(data.Path()));
  // Comparing the formatted text covers every stored key at once.
  EXPECT_EQ(read.FormatText(), written.FormatText());
  EXPECT_TRUE(read.IsDue(18, 30)) << "expanded on load";
  EXPECT_EQ(written.FormatText(),
            u"TimerAccess=1\nMail=1\nToDo=1\nClearNew=1\nAccountFlag=1\nAccount=me@example.com\n"
            u"Account=仕事@example.jp\nType=1\nTime=0:00\nTimeList=9:00 18:30\nTimeFrom=0:00\nTimeTo=\n"
            u"TimeInterval=30\n");

  // Mail is 1 by default, as the text above shows, so a 0 proves that the damaged line was read
  // and not skipped.
  CTimerData lenient;
  lenient.ReadText(u"Mail=x\nUnknown=5\nType=0\nTime=6:15\nType=1\ntimerAccess=1\nTimeList=1:00\n");
  EXPECT_EQ(lenient.Mail, 0) << "a damaged number reads as 0";
  EXPECT_EQ(lenient.Type, 1) << "a later line overrides";
  EXPECT_EQ(lenient.TimerAccess, 0) << "keys are case-sensitive";
  EXPECT_EQ(lenient.Time, u"6:15");
  EXPECT_EQ(lenient.TimeList, u"1:00");

  // A value other than the default shows that a failed load leaves the fields alone.
  CTimerData untouched;
  untouched.TimerAccess = 1;
  EXPECT_FALSE(untouched.Load(data / "missing"));
  EXPECT_EQ(untouched.TimerAccess, 1);
}

}  // namespace
}  // namespace taruvo
