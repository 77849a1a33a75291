// The running program's access offscreen: what the status window shows as an
// access starts, and the schedule beside the open timer-access dialog.
#include "app/access/ProgramAccess.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <ctime>
#include <functional>

#include "appcore/settings/SettingsFile.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "foundation/ui/QtUiPost.h"
#include "tests/support/AnsweringFrontEnd.h"
#include "tests/support/KillInChild.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/access/CountingReceivedMailImport.h"
#include "tests/support/access/FakeTimerSchedule.h"
#include "tests/support/ui/QtWait.h"
#include "transfer/CTimerData.h"

namespace taruvo {
namespace {

constexpr std::time_t kNow = 1'781'600'000;

// Starts the program over `dir` (in a child of its own: the start sets
// process-wide state) and runs `body` with its access; the child's status is
// what `body` returns, 64 when the program could not start.
int InStartedProgram(const test::TempDir& dir, test::FakeTimerSchedule& schedule,
                     const std::function<int(ProgramAccess&)>& body) {
  return test::RunInChild([&] {
    AppSettings settings;
    ResetSettings(settings);
    if (!SaveSettings(settings, dir.Path())) return 64;
    test::ScriptedPrompt prompt;
    // The end of each access comes back to this thread as a posted call.
    QtUiPost post;
    AppContext context(dir.Path(), nullptr);
    test::AnsweringFrontEnd frontEnd;
    test::CountingReceivedMailImport import;
    CTaruvoApp app(context, frontEnd, import);
    StartupOptions options;
    options.clock = [] { return std::time_t{kNow}; };
    options.exclusionWait = [] {};
    if (!app.InitInstance(options)) return 64;
    int result = 64;
    {
      CTimerData timerData;
      ProgramAccess access(context, app, timerData, schedule);
      result = body(access);
    }
    (void)app.ExitInstance();
    return result;
  });
}

// The hang-up box shows the access's own hang-up option, for a timer-style
// access too: "-ATU" keeps a dialled line up at the end. The child's status
// says which case went wrong (bit per case).
TEST(ProgramAccessTest, TheHangUpBoxFollowsTheAccessOptionAlone) {
  struct Case {
    bool timer;
    bool hangUp;
  };
  constexpr Case kCases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  test::TempDir dir;
  test::FakeTimerSchedule schedule;
  const int status = InStartedProgram(dir, schedule, [&](ProgramAccess& access) {
    int wrong = 0;
    for (size_t i = 0; i < std::size(kCases); ++i) {
      AccessStartRequest request;
      request.receive = true;
      request.timer = kCases[i].timer;
      request.hangUp = kCases[i].hangUp;
      if (!access.Control().StartAccess(request, kNow)) return 64;
      if (access.StatusWindow().HangUpCheck() != kCases[i].hangUp) wrong |= 1 << i;
      if (!test::WaitUntil([&] { return !access.Control().Running(); })) return 64;
    }
    return wrong;
  });
  EXPECT_EQ(status, 0) << "cases 0-3: timer keep, timer hang up, plain keep, plain hang up";
}

// The schedule keeps running while the timer-access dialog is open: a due
// minute then starts the timer access (status 1 when none started).
TEST(ProgramAccessTest, ADueMinuteStartsTheTimerAccessWhileTheTimerDialogIsOpen) {
  test::TempDir dir;
  test::FakeTimerSchedule schedule;
  const std::time_t now = kNow;
  std::tm local{};
  localtime_r(&now, &local);
  schedule.enabled = true;
  schedule.dueMinutes = {local.tm_hour * 60 + local.tm_min};
  const int status = InStartedProgram(dir, schedule, [&](ProgramAccess& access) {
    access.Control().SetStartupComplete(true);
    int result = 64;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) return;
      poll.stop();
      access.Control().OnTimerTick(now);
      result = access.Control().Running() ? 0 : 1;
      dialog->close();
    });
    poll.start(10);
    access.RunTimerDialog();
    if (!test::WaitUntil([&] { return !access.Control().Running(); })) return 64;
    return result;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace taruvo
