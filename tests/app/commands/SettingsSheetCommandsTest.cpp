// The settings-sheet commands: each opens its sheet, and only an OK saves
// and tells the windows; the autopilot sheet refuses during an access and
// holds the timer while open.
#include "app/commands/SettingsSheetCommands.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "appcore/NotificationCodes.h"
#include "appcore/SettingsSheets.h"
#include "appcore/TCCNotify.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/ShellOpen.h"
#include "store/services/MailDisplaySettings.h"
#include "tests/app/commands/HeldAccess.h"
#include "tests/support/ScriptedPrompt.h"
#include "transfer/AccountListEditor.h"
#include "transfer/ui/CAtQuorraSMTPDialog.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {
namespace {

class AnsweringSheets final : public SettingsSheets {
 public:
  explicit AnsweringSheets(test::HeldAccess& access) : m_access(access) {}
  bool Show(SettingsSheet sheet, bool atSpecialPage) override {
    shown.push_back(sheet);
    // Runs before Show returns, as the command applies and saves the settings only after it has
    // the answer. Cancel skips it, so nothing is changed.
    if (accept && onOk) onOk();
    // Noted while the sheet counts as open; after the command the suspension is gone and could no
    // longer be seen.
    suspendWhileShown.push_back(m_access.control.TimerSuspendCount());
    EXPECT_EQ(atSpecialPage, expectSpecialPage) << "the menu opens each sheet at its first page";
    return accept;
  }
  void WriteSheetFiles(SettingsSheet sheet) override {
    if (writes == nullptr) return;
    // A write for a sheet without a name here is still logged, as "other", so it cannot slip past
    // a comparison of the list.
    writes->push_back(sheet == SettingsSheet::kMailWindow      ? "BROWSE.DAT"
                      : sheet == SettingsSheet::kOtherSettings ? "FOLDERS.DAB"
                                                               : "other");
  }
  // Borrowed from the fixture, whose save hook adds "SETTING.DAT" to the same list. That is what
  // makes the order between the two kinds of write visible.
  std::vector<std::string>* writes = nullptr;
  // What the sheet's pages change on OK.
  std::function<void()> onOk;
  bool accept = true;
  // Checked on each Show, so a test that opens a sheet at its special page must set this first.
  bool expectSpecialPage = false;
  std::vector<SettingsSheet> shown;
  // Runs parallel to `shown`: entry i is the suspend count while sheet i was open.
  std::vector<int> suspendWhileShown;

 private:
  test::HeldAccess& m_access;
};

// The hooks and the sheets point back into this fixture, so it must not be copied or moved once
// built.
struct SheetFixture {
  SheetFixture() {
    hooks.sheets = &sheets;
    hooks.access = &access.control;
    hooks.showEditorSheet = [this](bool) { ++editorSheets; };
    hooks.saveSettings = [this] {
      ++saves;
      writes.push_back("SETTING.DAT");
      return true;
    };
    sheets.writes = &writes;
    hooks.notifyControlCenter = [this](uint32_t kind) { centerKinds.push_back(kind); };
    hooks.sendToChildFrames = [this](uint32_t code) { childCodes.push_back(code); };
    // The open windows must hold the new settings before they are told.
    hooks.composeSettingsChanged = [this] { windowUpdatesBeforeTelling.push_back(childCodes.empty()); };
    AddSettingsSheetCommands(commands, hooks);
  }
  // The sheets' OK applies `settings` (the defaults until changed) as
  // SETTING.DAT's values.
  void ApplySettingsOnOk() {
    // The constructor registered the commands before the hooks had a settings pointer. They are
    // registered again once it is set, so that an OK works on these values.
    ResetSettings(settings);
    hooks.settings = &settings;
    AddSettingsSheetCommands(commands, hooks);
  }
  bool Enabled(uint32_t id) {
    CommandState state;
    EXPECT_TRUE(commands.UpdateCommand(id, state));
    return state.enabled;
  }

  test::HeldAccess access;
  AnsweringSheets sheets{access};
  CommandTable commands;
  SettingsSheetHooks hooks;
  // Reaches the hooks only through ApplySettingsOnOk; tests that do not call it check the saving
  // and telling alone.
  AppSettings settings;
  int editorSheets = 0;
  int saves = 0;
  // The files written after an OK, in order.
  std::vector<std::string> writes;
  std::vector<uint32_t> centerKinds;
  std::vector<uint32_t> childCodes;
  std::vector<bool> windowUpdatesBeforeTelling;
};

TEST(SettingsSheetCommandsTest, EachSheetAndWhatFollowsItsOk) {
  struct Case {
    const char* name;
    uint32_t id;
    SettingsSheet sheet;
    int saves;
    std::vector<uint32_t> childCodes;
    std::vector<uint32_t> centerKinds;
    int suspend;
    bool windowsUpdated;
  };
  // The autopilot sheet is the only one that expects the timer held, with a count of 1. The colour
  // check is the only one whose OK saves nothing, tells nobody and updates no window.
  const Case kCases[] = {
      {"autopilot", kCmdAutoPilotSettings, SettingsSheet::kAutoPilot, 1, {}, {}, 1, true},
      {"sending", kCmdSendingSettings, SettingsSheet::kSending, 1, {}, {kTCCToDoChanged}, 0, true},
      {"mail window", kCmdMailWindowSettings, SettingsSheet::kMailWindow, 1, {kNotifyDisplaySettings},
       {kTCCMarkDisplay}, 0, true},
      {"control center", kCmdControlCenterSettings, SettingsSheet::kControlCenter, 1, {}, {kTCCSettings}, 0, true},
      {"other settings", kCmdOtherSettings, SettingsSheet::kOtherSettings, 1,
       {kNotifyRestartAutoSave, kNotifyDisplaySettings}, {}, 0, true},
      {"colour check", kCmdCheckColours, SettingsSheet::kColourCheck, 0, {}, {}, 0, false},
  };
  for (const bool accept : {true, false}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (accept ? " OK" : " cancelled"));
      // A new fixture for each of the twelve runs, six sheets with OK and six with Cancel, so the
      // counters start from zero.
      SheetFixture f;
      f.sheets.accept = accept;
      ASSERT_TRUE(f.Enabled(c.id));
      f.commands.RunCommand(c.id);
      ASSERT_EQ(f.sheets.shown.size(), 1u);
      EXPECT_EQ(f.sheets.shown[0], c.sheet);
      EXPECT_EQ(f.sheets.suspendWhileShown[0], c.suspend);
      // Holds after Cancel too: the suspension must end with the sheet, whatever the answer was.
      EXPECT_EQ(f.access.control.TimerSuspendCount(), 0);
      EXPECT_EQ(f.saves, accept ? c.saves : 0);
      EXPECT_EQ(f.childCodes, accept ? c.childCodes : std::vector<uint32_t>{});
      EXPECT_EQ(f.centerKinds, accept ? c.centerKinds : std::vector<uint32_t>{});
      EXPECT_EQ(f.windowUpdatesBeforeTelling,
                accept && c.windowsUpdated ? std::vector<bool>{true} : std::vector<bool>{});
    }
  }
}

// The reply page's header lines act from the sheet's OK, not from the next
// start: the store quotes with them at once, and what the mail window's
// customisation gave the store stays.
TEST(SettingsSheetCommandsTest, TheQuotedHeaderLinesActFromTheSendingSheetsOk) {
  SheetFixture f;
  f.ApplySettingsOnOk();
  MailDisplaySettings customized;
  customized.flagsToPreserve = 0x4;  // the mail-window customisation's part
  SetMailDisplaySettings(customized);
  // The value 2 has to arrive in the store's settings as kHeaderListed, and the UTF-16 field names
  // as narrow strings in the same order.
  f.sheets.onOk = [&f] {
    f.settings.IncludeMailHeader = 2;
    f.settings.IncludeMailHeaderField = {u"From", u"Date"};
  };
  f.commands.RunCommand(kCmdSendingSettings);
  EXPECT_EQ(CurrentMailDisplaySettings().quoteHeaderMode, kHeaderListed);
  EXPECT_EQ(CurrentMailDisplaySettings().quoteHeaderFields, (std::vector<std::string>{"From", "Date"}));
  EXPECT_EQ(CurrentMailDisplaySettings().flagsToPreserve, 0x4u) << "the customisation's part stays";
  // These settings are process-wide, so the defaults go back for the next test. The checks above
  // are EXPECTs, which carry on after a failure, so this line is still reached.
  SetMailDisplaySettings(MailDisplaySettings{});
}

// The mail-window sheet's OK writes SETTING.DAT first, then the sheet's
// BROWSE.DAT and BROWSKEY.DAB; the general sheet's SETTING.DAT, then
// FOLDERS.DAB; Cancel writes none.
TEST(SettingsSheetCommandsTest, TheMailWindowAndGeneralSheetsWriteSettingDatFirst) {
  struct Case {
    const char* name;
    uint32_t id;
    std::vector<std::string> files;
  };
  const Case kCases[] = {
      {"mail window", kCmdMailWindowSettings, {"SETTING.DAT", "BROWSE.DAT"}},
      {"general", kCmdOtherSettings, {"SETTING.DAT", "FOLDERS.DAB"}},
  };
  for (const Case& c : kCases) {
    for (const bool accept : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (accept ? " OK" : " cancelled"));
      SheetFixture f;
      f.sheets.accept = accept;
      f.commands.RunCommand(c.id);
      EXPECT_EQ(f.writes, accept ? c.files : std::vector<std::string>{});
    }
  }
}

// ShowShellExecuteError reaches the pages a dialog opens without a reading
// pane of its own (the advice dialog's ページを開く) at the general sheet's
// OK, through what the reading pane takes of SETTING.DAT: a page the
// desktop could not open is told only while the setting is on.
TEST(SettingsSheetCommandsTest, TheAdvicePageFailureIsToldAsTheSheetsSettingSays) {
  // With an opener that fails for every address, the only thing left to vary is whether the
  // failure is told.
  const UrlOpener previous = SetUrlOpener([](const QUrl&) { return false; });
  // The general sheet's OK reaches further than the shell setting, so the pane, window and display
  // settings are kept as well and put back at the end.
  const ShellOpenSettings shellBefore = CurrentShellOpenSettings();
  const ReadingPaneSettings paneBefore = CurrentReadingPaneSettings();
  const MailWindowSettings windowBefore = CurrentMailWindowSettings();
  const MailDisplaySettings displayBefore = CurrentMailDisplaySettings();
  struct Case {
    int32_t showShellExecuteError;
    size_t told;
  };
  // With 0 the round starts from true and must end with no message; with 1 it starts from false
  // and must end with one. An OK that did not pass the setting on would fail both rounds.
  for (const Case& c : {Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.showShellExecuteError);
    // What was in force before says the opposite.
    SetShellOpenSettings(ShellOpenSettings{c.showShellExecuteError == 0});
    SheetFixture f;
    f.ApplySettingsOnOk();
    f.sheets.onOk = [&f, &c] { f.settings.ShowShellExecuteError = c.showShellExecuteError; };
    f.commands.RunCommand(kCmdOtherSettings);
    // Created after the command has run, so the history holds only what the click on the button
    // causes.
    test::ScriptedPrompt prompt;
    CAtQuorraSMTPDialog dialog;
    dialog.show();
    auto* open = dialog.findChild<QPushButton*>(QString::fromLatin1(CAtQuorraSMTPDialog::kOpenPageName));
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_EQ(prompt.History().size(), c.told);
  }
  SetMailWindowSettings(windowBefore);
  SetReadingPaneSettings(paneBefore);
  SetMailDisplaySettings(displayBefore);
  SetShellOpenSettings(shellBefore);
  (void)SetUrlOpener(previous);
}

TEST(SettingsSheetCommandsTest, TheEditorSheetOpensForReal) {
  SheetFixture f;
  // This sheet is opened through its own hook and not through the sheets object, so `shown` stays
  // empty while the counter goes to 1.
  f.commands.RunCommand(kCmdEditorSettings);
  EXPECT_EQ(f.editorSheets, 1);
  EXPECT_TRUE(f.sheets.shown.empty());
}

TEST(SettingsSheetCommandsTest, TheAutoPilotSheetRefusesDuringAnAccess) {
  test::ScriptedPrompt prompt;
  SheetFixture f;
  f.access.Start();
  ASSERT_TRUE(f.access.control.Running());
  EXPECT_FALSE(f.Enabled(kCmdAutoPilotSettings));
  EXPECT_TRUE(f.Enabled(kCmdOtherSettings)) << "the other sheets stay open to the user";
  // Run in spite of being disabled, to show that the command refuses on its own and says why.
  f.commands.RunCommand(kCmdAutoPilotSettings);
  EXPECT_TRUE(f.sheets.shown.empty());
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kBusyWithAccessMessage);
  f.access.End();
  EXPECT_TRUE(f.Enabled(kCmdAutoPilotSettings));
}

TEST(SettingsSheetCommandsTest, TheAccessDialogOpensTheAutoPilotSheetAtItsDialUpPage) {
  test::ScriptedPrompt prompt;
  SheetFixture f;
  f.sheets.expectSpecialPage = true;
  RunAutoPilotSheet(f.hooks, true);
  EXPECT_EQ(f.sheets.shown, std::vector<SettingsSheet>{SettingsSheet::kAutoPilot});
  EXPECT_EQ(f.sheets.suspendWhileShown, std::vector<int>{1}) << "the timer is held while the sheet is open";
  EXPECT_EQ(f.saves, 1);
  f.access.Start();
  // No command state stands in front of this call, so the function has to check for the running
  // access itself. The sheet count stays at 1 and one message is added.
  RunAutoPilotSheet(f.hooks, true);
  EXPECT_EQ(f.sheets.shown.size(), 1u) << "refused while an access runs";
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kBusyWithAccessMessage);
  f.access.End();
}

TEST(SettingsSheetCommandsTest, ACancelledSheetSavesAndTellsNothing) {
  SheetFixture f;
  f.sheets.accept = false;
  // All six commands share one fixture, so a save or a code sent by any one of them would still be
  // there for the checks at the end.
  for (const uint32_t id : {kCmdAutoPilotSettings, kCmdSendingSettings, kCmdMailWindowSettings,
                            kCmdControlCenterSettings, kCmdOtherSettings, kCmdCheckColours}) {
    f.commands.RunCommand(id);
  }
  // Has to stop the test on failure, because the next line reads the sixth entry.
  ASSERT_EQ(f.sheets.shown.size(), 6u);
  EXPECT_EQ(f.sheets.shown[5], SettingsSheet::kColourCheck);
  EXPECT_EQ(f.saves, 0);
  EXPECT_TRUE(f.centerKinds.empty());
  EXPECT_TRUE(f.childCodes.empty());
}

}  // namespace
}  // namespace taruvo
