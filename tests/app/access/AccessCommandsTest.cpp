// The access commands with the real stop dialog offscreen: which command is
// enabled when, what each stop choice asks of the running access, the timer
// dialog's save and check mark, and the -A access that waits for the first
// idle pass.
#include "app/access/AccessCommands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <utility>

#include "appcore/IdleQueue.h"
#include "appcore/access/AccessControl.h"
#include "appcore/access/AccessWindows.h"
#include "tests/support/access/RecordingAccessPreparation.h"
#include "tests/support/access/RecordingAccessWindows.h"
#include "tests/support/access/FakeTimerSchedule.h"
#include "tests/support/access/HeldAccessThread.h"
#include "app/frames/MainFrameHooks.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// The fakes and the control under test, one fresh set for each case. Members are constructed in
// declaration order and access is built from the four above it, so it has to stay below them. The
// windows are not passed to it; each test hands them to AccessCommands, and their recorded calls
// show what a command did.
struct AccessFixture {
  test::HeldAccessThread thread;
  test::RecordingAccessPreparation preparation;
  test::FakeTimerSchedule schedule;
  IdleFlags flags;
  AccessControl access{thread, preparation, schedule, flags};
  test::RecordingAccessWindows windows;
};

// Asks for the state of one command as a menu update would. The check is an EXPECT, so an unknown
// id marks the test as failed but still returns a default CommandState to the caller.
CommandState StateOf(AccessCommands& commands, std::uint32_t id) {
  CommandState state;
  EXPECT_TRUE(commands.UpdateCommand(id, state)) << id;
  return state;
}

TEST(AccessCommandsTest, EachStopChoiceOfTheDialogReachesTheRunningAccess) {
  struct Case {
    const char* name;
    const char* button;
    // One entry for each stop the thread is expected to get, true meaning by force: {false} is a
    // single safe stop, {} none at all. StopRequested() is derived from the same list.
    std::vector<bool> stops;
    std::vector<std::string> windowCalls;
  };
  const Case kCases[] = {
      {"safely", CStopAutoPilotDialog::kSafeButton, {false}, {"status refresh 220"}},
      {"by force", CStopAutoPilotDialog::kForceButton, {true}, {"status refresh 220"}},
      {"cancel", CStopAutoPilotDialog::kCancelButton, {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AccessFixture f;
    AccessCommands commands(f.access, f.windows, f.schedule, [] { return AskStopAutoPilot(nullptr); });
    EXPECT_FALSE(StateOf(commands, AccessCommands::kStopAutoPilot).enabled) << "no access runs";
    EXPECT_TRUE(StateOf(commands, AccessCommands::kAccess).enabled);
    ASSERT_TRUE(f.access.StartAccess(AccessStartRequest{}, 1'781'600'000));
    EXPECT_TRUE(StateOf(commands, AccessCommands::kStopAutoPilot).enabled);
    EXPECT_FALSE(StateOf(commands, AccessCommands::kAccess).enabled) << "one access at a time";

    QString seenText;
    // Set up before RunCommand because the dialog is modal: the command returns only once it has
    // closed, so the reading and the click must happen from inside its event loop.
    test::WhenModalAppears([&](QWidget* dialog) {
      EXPECT_EQ(dialog->objectName(), QStringLiteral("140"));
      // The buttons keep the resource's control ids as their names.
      for (const char* name : {"1", "1078", "2"}) {
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        seenText += button->text() + u'|';
      }
      QMetaObject::invokeMethod(dialog->findChild<QPushButton*>(QString::fromLatin1(c.button)), "click");
    });
    commands.RunCommand(AccessCommands::kStopAutoPilot);
    // The text follows the order of the names in the loop, 1, 1078, 2. It would still be empty if
    // the dialog had never appeared, so this also proves that the handler ran.
    EXPECT_EQ(seenText, QStringLiteral("安全に中止|強制的に中止|キャンセル|"));
    EXPECT_EQ(f.thread.stops, c.stops);
    EXPECT_EQ(f.access.StopRequested(), !c.stops.empty());
    EXPECT_EQ(f.windows.calls, c.windowCalls);
    // The access is ended by hand, so the return to not running is checked in the cancel case too,
    // where no stop was asked for.
    f.thread.Finish();
    EXPECT_FALSE(f.access.Running());
  }
}

TEST(AccessCommandsTest, AnAccessThatEndedWhileTheDialogWasOpenIsNotStopped) {
  AccessFixture f;
  // This stands in for the dialog and ends the access before it answers. The command was enabled
  // when chosen, so the running state has to be looked at again after the answer; otherwise the
  // forced stop would be recorded.
  AccessCommands commands(f.access, f.windows, f.schedule, [&f] {
    f.thread.Finish();  // the access ends while the user reads the question
    return StopChoice::kByForce;
  });
  ASSERT_TRUE(f.access.StartAccess(AccessStartRequest{}, 1'781'600'000));
  commands.RunCommand(AccessCommands::kStopAutoPilot);
  EXPECT_TRUE(f.thread.stops.empty());
  EXPECT_FALSE(f.access.StopRequested());
  EXPECT_TRUE(f.windows.calls.empty());
}

TEST(AccessCommandsTest, TimerDialogIsSavedWhateverTheAnswerAndTheCheckFollowsTheSchedule) {
  AccessFixture f;
  AccessCommands commands(f.access, f.windows, f.schedule, {});
  // The check mark is optional, so comparing with a set false tells an unchecked command from one
  // that has no check mark.
  EXPECT_EQ(StateOf(commands, AccessCommands::kTimerAccess).checked, std::optional<bool>(false));
  // The same commands object must show the change, so the state is read from the schedule at each
  // update.
  f.schedule.enabled = true;
  EXPECT_EQ(StateOf(commands, AccessCommands::kTimerAccess).checked, std::optional<bool>(true));
  commands.RunCommand(AccessCommands::kTimerAccess);
  commands.RunCommand(AccessCommands::kAccess);
  EXPECT_TRUE(StateOf(commands, AccessCommands::kAutoPilotStatus).enabled);
  commands.RunCommand(AccessCommands::kAutoPilotStatus);
  // The calls are compared in order: the save must come after the timer dialog has returned, and
  // before the next command's window.
  EXPECT_EQ(f.windows.calls,
            (std::vector<std::string>{"timer dialog", "save TIMER.DAT", "access dialog", "status window"}));
}

TEST(AccessCommandsTest, TheSwitchAccessStartsAtTheFirstIdlePassWithItsOptions) {
  struct Case {
    const char* name;
    // The last case has the same options as the first and differs only here, so it shows that
    // default options alone start nothing.
    bool given;
    AccessOptions options;
    bool started;
  };
  const Case kCases[] = {
      {"-A", true, AccessOptions{}, true},
      {"-AMR off: receive and reservations both off", true, [] {
         // With both off the access has nothing to do: it is pending, its notification is handled,
         // and still no start is expected.
         AccessOptions o;
         o.receive = false;
         o.reservations = false;
         return o;
       }(), false},
      {"no -A", false, AccessOptions{}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AccessFixture f;
    test::ScriptedPrompt prompt;
    AccessCommands commands(f.access, f.windows, f.schedule, {}, [] { return std::time_t{1'781'600'000}; });
    MainFrameHooks hooks;
    // The handler must be in hooks before the messages are replayed below, since at() throws for a
    // notification that has none.
    commands.HandleDeferredAccess(hooks, c.options);
    CommandLineOptions line;
    line.accessPending = c.given;
    line.access = c.options;
    f.access.SetAccessPending(c.given);
    IdleQueue queue;
    AccessCommands::QueueDeferredAccess(queue, line);
    EXPECT_TRUE(f.thread.starts.empty()) << "nothing starts before the message loop";
    // Plays the part of the first idle pass: each queued message carries the notification's id in
    // wParam, which picks the handler.
    for (const CIdleMessage& message : queue.TakeAll()) {
      ASSERT_EQ(message.kind, CIdleMessage::kMainFrame);
      (void)hooks.notificationHandlers.at(static_cast<std::uint32_t>(message.wParam))(
          Notification{static_cast<std::uint32_t>(message.wParam), message.lParam});
    }
    // An ASSERT, because starts[0] below must not be read when the list is empty.
    ASSERT_EQ(f.thread.starts.size(), c.started ? 1u : 0u);
    if (c.started) {
      EXPECT_EQ(f.thread.starts[0].receive, c.options.receive);
      EXPECT_EQ(f.thread.starts[0].quitAfter, c.options.quitAfter);
      EXPECT_TRUE(f.access.Running());
    }
  }
}

}  // namespace
}  // namespace taruvo
