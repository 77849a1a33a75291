#include "setup/SetupFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/SetupTexts.h"
#include "tests/support/SetupFixtures.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {

// The dialogs as a script: answers the confirmation, takes the places in
// order, and records what it was shown.
class ScriptedSetupWindows final : public SetupWindows {
 public:
  bool confirm = true;
  std::vector<ShortcutPlace> places;  // tried in order until one is made
  std::vector<std::string> calls;
  std::filesystem::path openedNotes;

  bool ConfirmInstall(const InstallTarget& target) override {
    calls.push_back("confirm " + target.programFolder.string());
    return confirm;
  }
  void ShowProgress() override { calls.push_back("progress"); }
  void HideProgress() override { calls.push_back("progress gone"); }
  void ChooseShortcut(const std::function<bool(ShortcutPlace)>& makeShortcut) override {
    calls.push_back("shortcut");
    for (const ShortcutPlace place : places) {
      if (makeShortcut(place)) return;
    }
  }
  void OpenReleaseNotes(const std::filesystem::path& file) override {
    calls.push_back("notes");
    openedNotes = file;
  }
};

TEST(SetupFlow, ANewInstallationOffersTheShortcutThenTheReleaseNotes) {
  test::ThrowawayHome home;
  const test::PackedInstaller installer(home.Path(), test::SixFiles());
  ASSERT_TRUE(installer.Ok());
  ScriptedSetupWindows windows;
  // No desktop folder yet: the first try is refused with a message and
  // the dialog stays; the menu works.
  windows.places = {ShortcutPlace::Desktop, ShortcutPlace::Menu};
  test::ScriptedPrompt prompt;
  prompt.Answer(true);  // the message (its answer is not read)
  prompt.Answer(true);  // yes, the release notes
  SetupFlow flow(installer.Source(), installer.Found(), windows, prompt);
  const InstallTarget target{home / ".local/opt/taruvo", home / "Taruvo"};
  EXPECT_EQ(flow.RunInstall(target), InstallResult::Installed);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"confirm " + target.programFolder.string(), "progress",
                                                     "progress gone", "shortcut", "notes"}));
  EXPECT_EQ(windows.openedNotes, target.programFolder / "TARUVO.HTM");
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[0].text, kMsgNoShortcutFolder);
  EXPECT_EQ(prompt.History()[1].kind, "yesno");
  EXPECT_EQ(prompt.History()[1].text, kMsgInstallDoneReleaseNotes);
  const std::string shortcut = test::ReadFileBytes(home / ".local/share/applications/タルボ.desktop");
  EXPECT_NE(shortcut.find("Exec=" + (target.programFolder / "taruvo").string() + " " + target.newDataFolder.string()),
            std::string::npos)
      << shortcut;
  EXPECT_NE(shortcut.find("Path=" + target.newDataFolder.string() + "\n"), std::string::npos);
}

TEST(SetupFlow, AnUpdateAsksNoShortcutAndEndsWithTheQuestionToo) {
  test::ThrowawayHome home;
  const test::PackedInstaller installer(home.Path(), test::SixFiles());
  ASSERT_TRUE(installer.Ok());
  ScriptedSetupWindows windows;
  test::ScriptedPrompt prompt;
  prompt.Answer(false);
  SetupFlow flow(installer.Source(), installer.Found(), windows, prompt);
  EXPECT_EQ(flow.RunInstall({home / "opt", {}}), InstallResult::Installed);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"confirm " + (home / "opt").string(), "progress",
                                                     "progress gone"}));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kMsgInstallDoneReleaseNotes);
}

TEST(SetupFlow, NotConfirmedChangesNothingAndAFailureIsShown) {
  test::ThrowawayHome home;
  const test::PackedInstaller installer(home.Path(), test::SixFiles());
  ASSERT_TRUE(installer.Ok());
  ScriptedSetupWindows windows;
  windows.confirm = false;
  test::ScriptedPrompt prompt;
  SetupFlow flow(installer.Source(), installer.Found(), windows, prompt);
  const InstallTarget target{home / "opt", home / "Taruvo"};
  EXPECT_EQ(flow.RunInstall(target), InstallResult::NotConfirmed);
  EXPECT_FALSE(std::filesystem::exists(home / "opt"));
  EXPECT_TRUE(prompt.History().empty());
  windows.confirm = true;
  flow.SetStepHook([](std::string_view step) { return step != "replace"; });
  EXPECT_EQ(flow.RunInstall(target), InstallResult::Failed);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, "message");
  EXPECT_TRUE(prompt.History()[0].text.starts_with(u"ファイルのコピーに失敗しました("));
  EXPECT_FALSE(std::filesystem::exists(home / "opt"));
  EXPECT_FALSE(std::filesystem::exists(home / "Taruvo"));
  EXPECT_EQ(SetupFlow::StartMessage(kPayloadFound), std::nullopt);
  EXPECT_EQ(SetupFlow::StartMessage(kPayloadNoMarker),
            std::optional<std::u16string>(u"インストールプログラムのファイルが異常です(5)。ダウンロードし直してください。"));
}

}  // namespace
}  // namespace taruvo
