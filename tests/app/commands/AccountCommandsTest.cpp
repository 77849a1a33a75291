// The Accounts command: refused (with its message) while an access runs or
// the Access dialog is open; otherwise the list runs with the timer access
// held back, and the save follows whatever happened in it; other commands
// go on to the next target.
#include "app/commands/AccountCommands.h"

#include <gtest/gtest.h>

#include "appcore/access/AccessControl.h"
#include "transfer/AccountListEditor.h"
#include "tests/support/access/RecordingAccessPreparation.h"
#include "tests/support/access/FakeTimerSchedule.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {

// An access that runs until the test ends.
class RunningAccessThread final : public AccessThread {
 public:
  bool Start(const AccessStartRequest&, const std::vector<uint32_t>&, std::function<void()>) override { return true; }
  void Stop(bool) override {}
  bool Join(std::chrono::milliseconds) override { return true; }
};

// A next target that answers one command.
class NextTarget final : public CommandTable {
 public:
  NextTarget() { On(kCmdAccess, [this] { ++runs; }); }
  int runs = 0;
};

struct AccountCommandsFixture {
  RunningAccessThread thread;
  test::RecordingAccessPreparation preparation;
  test::FakeTimerSchedule schedule;
  IdleFlags flags;
  AccessControl access{thread, preparation, schedule, flags};
  NextTarget next;
  std::vector<std::string> calls;
  int suspendedDuringList = -1;
  AccountCommands commands{access,
                           [this] {
                             calls.push_back("list");
                             suspendedDuringList = access.TimerSuspendCount();
                           },
                           [this] { calls.push_back("save"); }, &next};
};

TEST(AccountCommandsTest, TheListRunsWithTheTimerHeldAndEverythingIsSavedAfter) {
  AccountCommandsFixture f;
  CommandState state;
  ASSERT_TRUE(f.commands.UpdateCommand(AccountCommands::kAccounts, state));
  EXPECT_TRUE(state.enabled);
  test::ScriptedPrompt prompt;
  f.commands.RunCommand(AccountCommands::kAccounts);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"list", "save"}));
  EXPECT_EQ(f.suspendedDuringList, 1);
  EXPECT_EQ(f.access.TimerSuspendCount(), 0);
  EXPECT_TRUE(prompt.History().empty());
}

TEST(AccountCommandsTest, RefusedDuringAnAccessAndWhileTheAccessDialogIsOpen) {
  struct Case {
    const char* name;
    bool running;
    bool dialogOpen;
    std::u16string told;
  };
  const Case cases[] = {
      {"an access runs", true, false, kBusyWithAccessMessage},
      {"the Access dialog is open", false, true, kAccessDialogOpenMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AccountCommandsFixture f;
    if (c.running) {
      ASSERT_TRUE(f.access.StartAccess(AccessStartRequest{}, 1'781'600'000));
    }
    f.access.SetAccessDialogVisible(c.dialogOpen);
    test::ScriptedPrompt prompt;
    f.commands.RunCommand(AccountCommands::kAccounts);
    EXPECT_TRUE(f.calls.empty());
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, c.told);
  }
}

TEST(AccountCommandsTest, OtherCommandsGoOnToTheNextTarget) {
  AccountCommandsFixture f;
  CommandState state;
  EXPECT_TRUE(f.commands.UpdateCommand(kCmdAccess, state));
  f.commands.RunCommand(kCmdAccess);
  EXPECT_EQ(f.next.runs, 1);
  EXPECT_FALSE(f.commands.UpdateCommand(kCmdHelp, state));
}

}  // namespace
}  // namespace taruvo
