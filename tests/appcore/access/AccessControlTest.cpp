// The access gate, the roll-back of a refused start, the deferred -A access
// and the timer check with an injected clock.
#include "appcore/access/AccessControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "store/services/LongOperation.h"
#include "appcore/access/TimerDataSchedule.h"
#include "tests/support/access/RecordingAccessPreparation.h"
#include "tests/support/access/FakeAccessThread.h"
#include "tests/support/access/FakeTimerSchedule.h"
#include "tests/support/access/HeldAccessThread.h"
#include "tests/appcore/access/LocalTestTime.h"
#include "tests/support/ScriptedPrompt.h"
#include "transfer/CTimerData.h"

namespace taruvo {
namespace {

using test::LocalTestTime;

struct Fixture {
  Fixture() {
    preparation.activeAccounts = {3, 5};
    schedule.enabled = true;
    schedule.dueMinutes = {9 * 60 + 59, 10 * 60 + 1};
    access.SetStartupComplete(true);
  }
  // What the idle pass does after an access: it imports the mail, which
  // clears the import flag.
  void IdlePass() { (void)IdleFlags::Take(flags.importPending); }
  // One tick a second from..to (inclusive), with idle passes in between.
  void TickEverySecond(std::time_t from, std::time_t to) {
    for (std::time_t now = from; now <= to; ++now) {
      access.OnTimerTick(now);
      IdlePass();
    }
  }
  size_t TimerStarts() const {
    size_t count = 0;
    for (const auto& start : thread.Starts()) count += start.timer ? 1 : 0;
    return count;
  }

  test::FakeAccessThread thread;
  test::RecordingAccessPreparation preparation;
  test::FakeTimerSchedule schedule;
  IdleFlags flags;
  AccessControl access{thread, preparation, schedule, flags};
};

TEST(AccessControlTest, TimerStartsExactlyOneAccessPerDueMinute) {
  Fixture f;
  f.TickEverySecond(LocalTestTime(9, 58, 0), LocalTestTime(10, 3, 0));
  EXPECT_EQ(f.TimerStarts(), 2u);
  EXPECT_EQ(f.preparation.calls.front(), "release holds");
}

TEST(AccessControlTest, ADialogOpenAcrossTheDueMinuteSuppressesIt) {
  Fixture f;
  f.TickEverySecond(LocalTestTime(9, 58, 0), LocalTestTime(9, 58, 59));
  {
    AccessControl::CTimerDisabler sheet(f.access);
    f.TickEverySecond(LocalTestTime(9, 59, 0), LocalTestTime(9, 59, 59));
  }
  // Closed within the next minute: the missed minute is not caught up.
  f.TickEverySecond(LocalTestTime(10, 0, 0), LocalTestTime(10, 0, 30));
  EXPECT_EQ(f.TimerStarts(), 0u);
  f.TickEverySecond(LocalTestTime(10, 0, 31), LocalTestTime(10, 1, 30));
  EXPECT_EQ(f.TimerStarts(), 1u);
}

TEST(AccessControlTest, AClockSetBackwardsStartsNoBurst) {
  Fixture f;
  f.schedule.dueMinutes.clear();
  for (int minute = 0; minute < 24 * 60; ++minute) f.schedule.dueMinutes.push_back(minute);
  f.TickEverySecond(LocalTestTime(10, 0, 0), LocalTestTime(10, 0, 59));
  EXPECT_EQ(f.TimerStarts(), 1u);
  // Set back three hours: every minute is due; the minute the clock lands
  // on is a new minute and runs once, then one access per new minute, not
  // one per minute gone back over.
  f.TickEverySecond(LocalTestTime(7, 0, 30), LocalTestTime(7, 0, 59));
  EXPECT_EQ(f.TimerStarts(), 2u);
  f.TickEverySecond(LocalTestTime(7, 1, 0), LocalTestTime(7, 2, 59));
  EXPECT_EQ(f.TimerStarts(), 4u);
}

// Only the hour and the minute tell a new minute: a tick a whole day later
// in the same minute of the day (a machine woken from suspend) is none.
TEST(AccessControlTest, ATickInTheSameMinuteOfTheDayIsNoNewMinute) {
  Fixture f;
  f.TickEverySecond(LocalTestTime(9, 59, 0), LocalTestTime(9, 59, 1));
  EXPECT_EQ(f.TimerStarts(), 1u);
  f.access.OnTimerTick(LocalTestTime(9, 59, 2) + 24 * 60 * 60);
  f.IdlePass();
  EXPECT_EQ(f.TimerStarts(), 1u);
}

// A hidden Access dialog goes right before each timer access starts, with
// the timer held meanwhile, so that the next Access command opens afresh.
TEST(AccessControlTest, ATimerAccessFirstDropsTheHiddenAccessDialog) {
  Fixture f;
  std::vector<std::string> steps;
  f.access.SetDropHiddenAccessDialog([&] {
    steps.push_back("drop, timer held " + std::to_string(f.access.TimerSuspendCount()) + ", starts so far " +
                    std::to_string(f.TimerStarts()));
  });
  f.TickEverySecond(LocalTestTime(9, 58, 0), LocalTestTime(10, 3, 0));
  EXPECT_EQ(f.TimerStarts(), 2u);
  EXPECT_EQ(steps, (std::vector<std::string>{"drop, timer held 1, starts so far 0", "drop, timer held 1, starts so far 1"}));
  EXPECT_EQ(f.access.TimerSuspendCount(), 0);
}

TEST(AccessControlTest, TheTimerWaitsForStartUpAPendingAccessAndTheAccessDialog) {
  struct Case { const char* name; std::function<void(Fixture&)> hold; };
  const Case kCases[] = {
      {"start-up not complete", [](Fixture& f) { f.access.SetStartupComplete(false); }},
      {"-A access pending", [](Fixture& f) { f.access.SetAccessPending(true); }},
      {"access dialog shown", [](Fixture& f) { f.access.SetAccessDialogVisible(true); }},
      {"timer off", [](Fixture& f) { f.schedule.enabled = false; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.hold(f);
    f.TickEverySecond(LocalTestTime(9, 58, 30), LocalTestTime(10, 2, 0));
    EXPECT_EQ(f.TimerStarts(), 0u);
  }
}

TEST(AccessControlTest, AOnceScheduleFiresOnceAndTurnsItselfOff) {
  Fixture f;
  f.schedule.once = true;
  f.TickEverySecond(LocalTestTime(9, 58, 0), LocalTestTime(10, 3, 0));
  EXPECT_EQ(f.TimerStarts(), 1u);
  EXPECT_FALSE(f.schedule.enabled);
}

// The same clock over TIMER.DAT's own schedule, as the program runs it: the
// text the timer dialog stores decides which minutes start an access, and a
// once-schedule is switched off in the text that is saved next.
TEST(AccessControlTest, TimerDataSchedulesStartTheirMinutesOnce) {
  struct Case {
    const char* name;
    const char16_t* text;
    size_t starts;
    bool stillOn;
  };
  const Case kCases[] = {
      {"once at 10:01", u"TimerAccess=1\nMail=1\nToDo=1\nType=0\nTime=10:01\n", 1, false},
      {"listed times", u"TimerAccess=1\nMail=1\nToDo=0\nType=1\nTimeList=9:59 10:01 12:00\n", 2, true},
      {"every two minutes from 10:00", u"TimerAccess=1\nMail=1\nType=2\nTimeFrom=10:00\nTimeTo=11:00\nTimeInterval=2\n",
       2, true},
      {"switched off", u"TimerAccess=0\nMail=1\nType=0\nTime=10:01\n", 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CTimerData timer;
    timer.ReadText(c.text);
    timer.Expand();
    TimerDataSchedule schedule(timer);
    test::FakeAccessThread thread;
    test::RecordingAccessPreparation preparation;
    IdleFlags flags;
    AccessControl access(thread, preparation, schedule, flags);
    access.SetStartupComplete(true);
    for (std::time_t now = LocalTestTime(9, 58, 0); now <= LocalTestTime(10, 3, 30); ++now) {
      access.OnTimerTick(now);
      (void)IdleFlags::Take(flags.importPending);
    }
    EXPECT_EQ(thread.Starts().size(), c.starts);
    for (const auto& start : thread.Starts()) EXPECT_TRUE(start.timer);
    EXPECT_EQ(timer.TimerAccess != 0, c.stillOn);
    EXPECT_EQ(timer.FormatText().starts_with(c.stillOn ? u"TimerAccess=1\n" : u"TimerAccess=0\n"), true);
  }
}

TEST(AccessControlTest, TheGateRefusesOnlyWhileAnAccessOrALongOperationRuns) {
  test::ScriptedPrompt prompt;
  Fixture f;
  f.access.SetRefused([&prompt] { prompt.Message(kAccessRefusedMessage, UserPrompt::Kind::Warning); });
  {
    LongOperationScope import;
    EXPECT_FALSE(f.access.StartAccess(AccessStartRequest{}, 0));
  }
  EXPECT_TRUE(f.thread.Starts().empty());
  EXPECT_TRUE(f.preparation.calls.empty()) << "a refused start prepares nothing";
  EXPECT_EQ(prompt.History().size(), 1u);
  {
    // A dialog that holds the timer back holds back the timer access only:
    // an access asked for meanwhile starts.
    AccessControl::CTimerDisabler dialog(f.access);
    EXPECT_TRUE(f.access.StartAccess(AccessStartRequest{}, 0));
  }
  EXPECT_EQ(f.thread.Starts().size(), 1u);
  EXPECT_EQ(prompt.History().size(), 1u);
}

// A later start's access request waits in the registry while an access runs
// and while the Access dialog is visible.
TEST(AccessControlTest, HandedOverRequestsWaitForTheAccessAndTheVisibleAccessDialog) {
  test::HeldAccessThread thread;
  test::RecordingAccessPreparation preparation;
  test::FakeTimerSchedule schedule;
  IdleFlags flags;
  AccessControl access(thread, preparation, schedule, flags);
  EXPECT_TRUE(access.TakesHandedOverRequests());
  access.SetAccessDialogVisible(true);
  EXPECT_FALSE(access.TakesHandedOverRequests());
  access.SetAccessDialogVisible(false);
  ASSERT_TRUE(access.StartAccess(AccessStartRequest{}, 0));
  EXPECT_FALSE(access.TakesHandedOverRequests());
  thread.Finish();
  EXPECT_TRUE(access.TakesHandedOverRequests());
}

TEST(AccessControlTest, ARefusedThreadStartRollsEverythingBackAndTellsTheUser) {
  test::ScriptedPrompt prompt;
  Fixture f;
  f.access.SetRefused([&prompt] { prompt.Message(kAccessRefusedMessage, UserPrompt::Kind::Warning); });
  int switches = 0;
  f.access.SetBrowseModeSwitch([&switches] { ++switches; });
  f.thread.SetRefuse(true);
  AccessStartRequest request;
  request.quitAfter = true;
  EXPECT_FALSE(f.access.StartAccess(request, 0));
  EXPECT_FALSE(f.access.Running());
  EXPECT_FALSE(f.flags.todoChanged);
  EXPECT_FALSE(f.flags.quitAfterAccess);
  EXPECT_TRUE(f.access.Accounts().empty());
  EXPECT_EQ(f.preparation.calls,
            (std::vector<std::string>{"choose", "mark 3,5", "reevaluate 3,5 R", "unmark 3,5"}));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kAccessRefusedMessage);
  EXPECT_EQ(switches, 0) << "a refused start leaves the browse mode";
  // The gate is open again.
  f.thread.SetRefuse(false);
  EXPECT_TRUE(f.access.StartAccess(request, 0));
  EXPECT_TRUE(f.flags.quitAfterAccess);
  EXPECT_EQ(switches, 1) << "a start that holds switches the browse mode once";
}

TEST(AccessControlTest, DeferredAccessStartsOnlyWithReceiveOrReservations) {
  Fixture f;
  AccessOptions options;
  options.receive = false;
  options.reservations = false;
  f.access.SetAccessPending(true);
  f.access.RunDeferredAccess(options, 0);
  EXPECT_TRUE(f.thread.Starts().empty());
  options.receive = true;
  options.timer = true;
  f.access.RunDeferredAccess(options, 0);
  ASSERT_EQ(f.thread.Starts().size(), 1u);
  EXPECT_TRUE(f.thread.Starts()[0].timer);
  EXPECT_FALSE(f.thread.Starts()[0].reservations);
  EXPECT_EQ(f.preparation.calls.front(), "release holds");
}

}  // namespace
}  // namespace taruvo
