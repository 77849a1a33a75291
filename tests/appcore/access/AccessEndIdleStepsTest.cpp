// The idle steps after an access, in their order, and the timer over many
// accesses: each access's mail is imported at the next pass, which lets the
// timer start the next one.
#include "appcore/access/AccessEndIdleSteps.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "appcore/access/AccessControl.h"
#include "tests/support/access/RecordingAccessPreparation.h"
#include "tests/support/access/FakeAccessThread.h"
#include "tests/support/access/FakeTimerSchedule.h"
#include "tests/appcore/access/LocalTestTime.h"

namespace taruvo {
namespace {

// Records what the steps did, in order.
struct RecordingIdleSteps {
  explicit RecordingIdleSteps(IdleFlags& flags, std::function<bool()> accessRunning = {})
      : runningHook(std::move(accessRunning)), steps(flags, MakeHooks()) {}

  AccessEndIdleSteps::Hooks MakeHooks() {
    AccessEndIdleSteps::Hooks hooks;
    hooks.accessRunning = [this] { return runningHook ? runningHook() : running; };
    hooks.postClose = [this] { calls.push_back("close"); };
    hooks.takeRecountRequest = [this] { return std::exchange(storeRecount, false); };
    hooks.recountMarks = [this] { calls.push_back("recount"); };
    hooks.importWaitingMail = [this] { calls.push_back("import"); };
    hooks.saveAll = [this] {
      calls.push_back("save");
      return saves;
    };
    hooks.saveFailed = [this] { calls.push_back("save failed"); };
    return hooks;
  }

  bool running = false;
  bool storeRecount = false;
  bool saves = true;
  std::vector<std::string> calls;
  std::function<bool()> runningHook;
  AccessEndIdleSteps steps;
};

TEST(AccessEndIdleStepsTest, StepsRunInOrderAndClearTheirFlags) {
  struct Case {
    const char* name;
    bool quit, recount, storeRecount, import, close, running, saves;
    std::vector<std::string> calls;
    std::vector<std::string> onceEnded;  // the next pass, no access running
  };
  const Case kCases[] = {
      {"nothing asked", false, false, false, false, false, false, true, {}, {}},
      {"all four, in order", true, true, false, true, true, false, true,
       {"close", "recount", "import", "save", "close"}, {}},
      {"quit after the access with its mail", true, false, false, true, false, false, true,
       {"close", "import", "save"}, {}},
      {"the store asks for the recount", false, false, true, false, false, false, true, {"recount"}, {}},
      {"the save after the import fails", false, false, false, true, false, false, false,
       {"import", "save", "save failed"}, {}},
      {"an access runs: quit and import wait", true, true, false, true, true, true, true,
       {"recount", "close"}, {"close", "import", "save"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IdleFlags flags;
    flags.quitAfterAccess = c.quit;
    flags.marksToRecount = c.recount;
    flags.importPending = c.import;
    flags.closeRequested = c.close;
    RecordingIdleSteps r(flags);
    r.running = c.running;
    r.storeRecount = c.storeRecount;
    r.saves = c.saves;
    r.steps.RunAll();
    EXPECT_EQ(r.calls, c.calls);
    EXPECT_FALSE(flags.marksToRecount);
    EXPECT_FALSE(flags.closeRequested);
    EXPECT_EQ(flags.quitAfterAccess.load(), c.quit && c.running) << "kept only while the access runs";
    EXPECT_EQ(flags.importPending.load(), c.import && c.running) << "kept only while the access runs";
    // The next pass does only what waited for the access.
    r.calls.clear();
    r.running = false;
    r.steps.RunAll();
    EXPECT_EQ(r.calls, c.onceEnded);
  }
}

// The timer never stops for good: an access leaves its mail for the idle
// pass, which takes the import flag, so the next due minute starts the next
// access. Five due minutes start five accesses, each imported and saved once.
TEST(AccessEndIdleStepsTest, FiveDueMinutesStartFiveAccesses) {
  test::FakeAccessThread thread;
  test::RecordingAccessPreparation preparation;
  preparation.activeAccounts = {1};
  test::FakeTimerSchedule schedule;
  schedule.enabled = true;
  schedule.dueMinutes = {10 * 60 + 1, 10 * 60 + 3, 10 * 60 + 5, 10 * 60 + 7, 10 * 60 + 9};
  IdleFlags flags;
  AccessControl access(thread, preparation, schedule, flags);
  access.SetStartupComplete(true);
  RecordingIdleSteps idle(flags, [&access] { return access.Running(); });
  for (std::time_t now = test::LocalTestTime(10, 0); now <= test::LocalTestTime(10, 11); now += 1) {
    access.OnTimerTick(now);
    idle.steps.RunAll();
  }
  EXPECT_EQ(thread.Starts().size(), 5u);
  size_t imports = 0, saves = 0;
  for (const std::string& call : idle.calls) {
    imports += call == "import" ? 1 : 0;
    saves += call == "save" ? 1 : 0;
  }
  EXPECT_EQ(imports, 5u);
  EXPECT_EQ(saves, 5u);
  EXPECT_FALSE(flags.importPending);
  // Without the import step the first access's flag would hold every later
  // minute back.
  IdleFlags stuck;
  test::FakeAccessThread stuckThread;
  AccessControl stuckAccess(stuckThread, preparation, schedule, stuck);
  stuckAccess.SetStartupComplete(true);
  for (std::time_t now = test::LocalTestTime(10, 0); now <= test::LocalTestTime(10, 11); now += 1) stuckAccess.OnTimerTick(now);
  EXPECT_EQ(stuckThread.Starts().size(), 1u);
}

// An access started with the quit option closes the program at the first
// pass after it has ended, after its mail was imported; not while it runs.
TEST(AccessEndIdleStepsTest, QuitAfterAccessClosesOnceTheAccessHasEnded) {
  IdleFlags flags;
  RecordingIdleSteps r(flags);
  flags.quitAfterAccess = true;
  r.running = true;
  r.steps.RunAll();
  r.steps.RunAll();
  EXPECT_TRUE(r.calls.empty());
  r.running = false;
  flags.importPending = true;
  r.steps.RunAll();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"close", "import", "save"}));
  r.calls.clear();
  r.steps.RunAll();
  EXPECT_TRUE(r.calls.empty()) << "a refused close is not asked again on every pass";
}

}  // namespace
}  // namespace taruvo
