// The settings a move across mailboxes takes in the program: AutoProceed as
// the mail-window sheet stored it decides what "next article" at a window's
// last article does, and clearing the new marks (the command, after OK)
// makes the next move of the new-article mode start from the mailbox list
// instead of the active window, once, with the flag kept in the
// customisation until a move found an article; the control center hears
// that the new marks changed, and nothing more.
#include "app/browsing/MoveSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/commands/MaintenanceCommands.h"
#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "appcore/customize/CTBrowserCustomizeData.h"
#include "appcore/TCCNotify.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/AllLoadedStores.h"
#include "store/services/MailDisplaySettings.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "tests/support/ui/RecordingControlCenterServices.h"
#include "tests/ui/controlcenter/RecordingControlCenterPage.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterServices.h"
#include "appcore/settings/SettingsFile.h"
#include "ui/settings/BrowserCustomizeInstall.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {
namespace {

class RecordingMoveWindows final : public CrossMailboxWindows {
 public:
  std::optional<uint32_t> ActiveRoom() override { return 3; }
  bool SelectInActive(bool, bool) override {
    calls.push_back("in active");
    return activeHasMore;
  }
  bool OpenAndSelect(uint32_t roomId, bool, bool) override {
    calls.push_back("open " + std::to_string(roomId));
    return true;
  }
  uint32_t MarkCount(uint32_t roomId, int) override { return marks[roomId]; }
  uint32_t UnreadCount(uint32_t) override { return 0; }
  void ShowNoMoreArticle(bool) override { calls.push_back("no next"); }
  bool HasControlCenter() override { return true; }
  void AnnounceRoom(uint32_t roomId) override { calls.push_back("announce " + std::to_string(roomId)); }

  bool activeHasMore = false;
  std::map<uint32_t, uint32_t> marks{{4, 1}};
  std::vector<std::string> calls;
};

// The program's customisation installed for one test; what it applied to
// the windows' settings is undone after it.
struct InstalledCustomize {
  InstalledCustomize()
      : saved(CurrentMailWindowSettings()),
        savedPane(CurrentReadingPaneSettings()),
        savedDisplay(CurrentMailDisplaySettings()),
        previous(InstallBrowserCustomize(&data)) {
    (void)TakeBrowseRestartRequest();
  }
  ~InstalledCustomize() {
    (void)InstallBrowserCustomize(previous);
    SetMailWindowSettings(saved);
    SetReadingPaneSettings(savedPane);
    SetMailDisplaySettings(savedDisplay);
  }
  void Apply() { ApplyBrowserCustomize(); }

  MailWindowSettings saved;
  ReadingPaneSettings savedPane;
  MailDisplaySettings savedDisplay;
  CTBrowserCustomizeData data;
  CTBrowserCustomizeData* previous;
};

std::vector<std::string> NextArticle(RecordingMoveWindows& windows) {
  CrossMailboxSettings settings = MoveSettingsNow();
  CrossMailboxMoves(windows, settings).GoToNextArticle({2, 3, 4}, false, false);
  KeepMoveSettings(settings);
  return windows.calls;
}

TEST(MoveSettingsTest, AutoProceedDecidesWhatNextDoesAtAWindowsLastArticle) {
  struct Case {
    const char* name;
    int32_t autoProceed;
    std::vector<std::string> calls;
  };
  const Case kCases[] = {
      {"next window", 0, {"in active", "open 4"}},
      {"the control center's marks page", 1, {"in active", "announce 4"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    InstalledCustomize customize;
    customize.data.AutoProceed = c.autoProceed;
    customize.Apply();
    RecordingMoveWindows windows;
    EXPECT_EQ(NextArticle(windows), c.calls);
  }
}

// The new-article mode installed and the new marks cleared by the command,
// its question answered yes.
void ClearNewMarksInNewArticleMode(InstalledCustomize& customize) {
  customize.data.ViewModeCurrent = kBrowseModeNew;
  customize.Apply();
  MaintenanceCommandHooks hooks;
  CommandTable commands;
  AddMaintenanceCommands(commands, hooks);
  test::ScriptedPrompt prompt;
  prompt.Answer(true);
  commands.RunCommand(kCmdClearNewMarks);
  ASSERT_EQ(prompt.History().size(), 1u);
  (void)TakeRecountRequest();
}

TEST(MoveSettingsTest, ClearedNewMarksRestartTheNewArticleModeFromTheMailboxList) {
  InstalledCustomize customize;
  ClearNewMarksInNewArticleMode(customize);

  // The active window has more new articles, yet the move starts from the
  // list; the flag stays in the customisation until then.
  RecordingMoveWindows windows;
  windows.activeHasMore = true;
  const CrossMailboxSettings before = MoveSettingsNow();
  EXPECT_TRUE(before.forceFirstArticle);
  EXPECT_EQ(customize.data.ForceFirstArticle, 1);
  KeepMoveSettings(before);
  EXPECT_EQ(NextArticle(windows), std::vector<std::string>{"open 4"});
  EXPECT_EQ(customize.data.ForceFirstArticle, 0) << "the move found an article";

  // The next move goes on in the active window.
  windows.calls.clear();
  EXPECT_EQ(NextArticle(windows), std::vector<std::string>{"in active"});
}

// Clearing the new marks sets the restart flag at once: the program ended
// before any move saves ForceFirstArticle=1, and the next run's first move
// starts over from the mailbox list.
TEST(MoveSettingsTest, ClearedNewMarksOutliveARestartBeforeTheNextMove) {
  test::TempDir dir;
  {
    InstalledCustomize customize;
    ClearNewMarksInNewArticleMode(customize);
    EXPECT_EQ(customize.data.ForceFirstArticle, 1) << "set before any move";
    ASSERT_TRUE(customize.data.Save(dir.Path()));
  }
  (void)TakeBrowseRestartRequest();  // what the ended run still held
  InstalledCustomize next;
  ASSERT_TRUE(next.data.Load(dir.Path()));
  EXPECT_EQ(next.data.ForceFirstArticle, 1);
  next.data.ViewModeCurrent = kBrowseModeNew;
  next.Apply();
  RecordingMoveWindows windows;
  windows.activeHasMore = true;
  EXPECT_EQ(NextArticle(windows), std::vector<std::string>{"open 4"});
  EXPECT_EQ(next.data.ForceFirstArticle, 0) << "the move found an article";
}

TEST(MoveSettingsTest, ClearedNewMarksTellTheControlCenterOfTheNewMarksOnly) {
  test::RecordingControlCenterServices services;
  ControlCenterServices* previousServices = SetControlCenterServices(&services);
  AppSettings settings;
  ResetSettings(settings);
  std::vector<std::string> log;
  CTCCDialog center(settings, nullptr, [&log](int index, CTCCDialog& d, QWidget* parent) {
    static const char* const kNames[] = {"Mailboxes", "Marks", "ToDo"};
    return new RecordingControlCenterPage(kNames[index], d, parent, &log);
  });
  SetControlCenterDialog(&center);
  (void)TakeRoomsChanged();
  {
    InstalledCustomize customize;
    ClearNewMarksInNewArticleMode(customize);
  }
  const auto& marks = static_cast<RecordingControlCenterPage&>(*center.Page(1));
  EXPECT_TRUE(test::WaitUntil([&] { return !marks.flagMasks.empty(); }));
  EXPECT_EQ(marks.flagMasks, std::vector<uint32_t>{kTCCFlagNew});
  EXPECT_FALSE(TakeRoomsChanged()) << "no rebuild of the mailbox and to-do pages";
  (void)TakeBrowseRestartRequest();
  SetControlCenterDialog(nullptr);
  SetControlCenterServices(previousServices);
}

}  // namespace
}  // namespace taruvo
