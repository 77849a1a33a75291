// Clearing the new marks, the maintenance and the log imports: disabled and
// refused during an access (the imports say why), the timer held while they
// run, the new marks cleared only after OK.
#include "app/commands/MaintenanceCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/ApplicationCommands.h"
#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "migrate/MaintenanceTools.h"
#include "store/room/AllLoadedStores.h"
#include "tests/app/commands/HeldAccess.h"
#include "tests/support/ScriptedPrompt.h"
#include "transfer/AccountListEditor.h"

namespace taruvo {
namespace {

// Runs the maintenance commands against fakes that log into one list, so a test can compare the
// whole order of steps as strings. The tools note the timer's suspend count at the moment they
// run, and the fixture's hooks append their own steps to the same list. Clearing the new marks
// leaves its trace elsewhere, in process-wide requests that are read by taking them; the fixture
// takes a leftover recount request before the test starts.
class SuspendNotingTools final : public MaintenanceTools {
 public:
  explicit SuspendNotingTools(AccessControl& access) : m_access(access) {}
  FileMaintenanceEnd RunFileMaintenance() override {
    Note("maintenance");
    return end;
  }
  // Set by a test before the command runs; it decides whether the mailboxes are shown again
  // afterwards.
  FileMaintenanceEnd end = FileMaintenanceEnd::kCompleted;
  void RunMigrationWizard() override { Note("predecessor logs"); }
  void RunTaruvoLogImport() override { Note("taruvo logs"); }
  std::vector<std::string> runs;

 private:
  // Gives, for example, "maintenance held 1" when one suspension is in force. The count has to be
  // noted here, because it is back to 0 once the command returns.
  void Note(const char* run) { runs.push_back(std::string(run) + " held " + std::to_string(m_access.TimerSuspendCount())); }
  AccessControl& m_access;
};

struct MaintenanceFixture {
  MaintenanceFixture() {
    MaintenanceCommandHooks hooks;
    hooks.access = &access.control;
    hooks.tools = &tools;
    hooks.now = [] { return std::time_t{1700000000}; };
    // The hooks hold a pointer to this fixture, so it must stay where it was built for as long as
    // the commands can run.
    hooks.tellWindowsEnding = [this] { tools.runs.push_back("code 5"); };
    hooks.showMailboxesAgain = [this] { tools.runs.push_back("mailboxes shown again"); };
    hooks.saveAll = [this] {
      tools.runs.push_back("save all");
      return true;
    };
    AddMaintenanceCommands(commands, std::move(hooks));
    (void)TakeRecountRequest();
  }
  bool Enabled(uint32_t id) {
    CommandState state;
    EXPECT_TRUE(commands.UpdateCommand(id, state));
    return state.enabled;
  }

  test::HeldAccess access;
  // Reads the suspend count from the access control above, which must therefore be declared first.
  SuspendNotingTools tools{access.control};
  CommandTable commands;
};

TEST(MaintenanceCommandsTest, EachRunsWithTheTimerHeld) {
  struct Case { const char* name; uint32_t id; std::vector<std::string> runs; };
  const Case kCases[] = {
      {"maintenance", kCmdMaintenance, {"maintenance held 1", "code 5", "mailboxes shown again", "save all"}},
      {"predecessor logs", kCmdImportPredecessorLogs, {"predecessor logs held 1"}},
      {"taruvo logs", kCmdImportTaruvoLogs, {"taruvo logs held 1"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPrompt prompt;
    MaintenanceFixture f;
    EXPECT_TRUE(f.Enabled(c.id));
    f.commands.RunCommand(c.id);
    EXPECT_EQ(f.tools.runs, c.runs);
    // A suspension that was not released would leave 1 here and keep the timer held after the
    // command.
    EXPECT_EQ(f.access.control.TimerSuspendCount(), 0);
  }
}

// The windows read their mailboxes again after any run; however the run
// ended, nothing more is said (the scan and the cache phase showed their
// progress, an abort was the user's own).
TEST(MaintenanceCommandsTest, AfterARunTheWindowsReadAgainAndNothingIsTold) {
  struct Case {
    const char* name;
    FileMaintenanceEnd end;
    std::vector<std::string> runs;
  };
  // An aborted run is followed by the same steps as a completed one. Only a cancelled run leaves
  // out showing the mailboxes again; code 5 and the save come after all three.
  const Case kCases[] = {
      {"completed", FileMaintenanceEnd::kCompleted,
       {"maintenance held 1", "code 5", "mailboxes shown again", "save all"}},
      {"aborted", FileMaintenanceEnd::kAborted, {"maintenance held 1", "code 5", "mailboxes shown again", "save all"}},
      {"cancelled", FileMaintenanceEnd::kCancelled, {"maintenance held 1", "code 5", "save all"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPrompt prompt;
    MaintenanceFixture f;
    f.tools.end = c.end;
    f.commands.RunCommand(kCmdMaintenance);
    EXPECT_EQ(f.tools.runs, c.runs);
    EXPECT_TRUE(prompt.History().empty());
  }
}

// A save that fails afterwards is still told.
TEST(MaintenanceCommandsTest, AFailedSaveAfterTheRunIsTold) {
  test::ScriptedPrompt prompt;
  // Only the save and the tools are filled in. The command has to reach the save without an access
  // control or the window hooks.
  MaintenanceCommandHooks hooks;
  hooks.saveAll = [] { return false; };
  struct NoTools final : MaintenanceTools {
    FileMaintenanceEnd RunFileMaintenance() override { return FileMaintenanceEnd::kCompleted; }
    void RunMigrationWizard() override {}
    void RunTaruvoLogImport() override {}
  } tools;
  // The tools are borrowed, so they are declared before the table and outlive it.
  hooks.tools = &tools;
  CommandTable commands;
  AddMaintenanceCommands(commands, std::move(hooks));
  commands.RunCommand(kCmdMaintenance);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kDataNotSavedMessage);
}

TEST(MaintenanceCommandsTest, DuringAnAccessTheImportsSayWhyTheOthersAreSilent) {
  struct Case { const char* name; uint32_t id; bool told; };
  const Case kCases[] = {
      {"clear new marks", kCmdClearNewMarks, false},
      {"maintenance", kCmdMaintenance, false},
      {"predecessor logs", kCmdImportPredecessorLogs, true},
      {"taruvo logs", kCmdImportTaruvoLogs, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPrompt prompt;
    // An OK is ready, so a clear that got as far as its question would go through and leave a
    // recount request.
    prompt.Answer(true);
    MaintenanceFixture f;
    f.access.Start();
    EXPECT_FALSE(f.Enabled(c.id));
    // Run although it is disabled: the command has to refuse by itself, whatever the menu shows.
    f.commands.RunCommand(c.id);
    EXPECT_TRUE(f.tools.runs.empty());
    EXPECT_FALSE(TakeRecountRequest());
    ASSERT_EQ(prompt.History().size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(prompt.History()[0].text, kBusyWithAccessMessage);
    }
    f.access.End();
    EXPECT_TRUE(f.Enabled(c.id));
  }
}

TEST(MaintenanceCommandsTest, NewMarksAreClearedOnlyAfterOk) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "cancelled");
    test::ScriptedPrompt prompt;
    prompt.Answer(ok);
    MaintenanceFixture f;
    f.commands.RunCommand(kCmdClearNewMarks);
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].kind, "okcancel");
    EXPECT_EQ(prompt.History()[0].text, kClearNewMarksQuestion);
    EXPECT_EQ(TakeRecountRequest(), ok) << "the idle pass recounts the loaded stores after a clear";
    // Both requests are taken in each round, so the one set by OK does not stay behind for a later
    // test.
    EXPECT_EQ(TakeBrowseRestartRequest(), ok) << "the new-article mode starts over from the mailbox list";
  }
}

}  // namespace
}  // namespace taruvo
