/*
 * Drives whole installations through SetupFlow, with the dialogs and questions answered by a
 * script. RunInstall asks for confirmation, shows the progress during the copying, hides it,
 * offers a shortcut after a new installation and last asks about the release notes. A target with
 * a newDataFolder is a new installation, one without is an update. Messages and yes/no questions
 * go to the prompt and the other dialogs to the windows, so a test reads two records: calls for
 * the order of the dialogs, History for the texts.
 */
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
  // Set to false to stop the flow at its first question.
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
  // Stands for a dialog that stays open until a shortcut is made: false from makeShortcut means
  // that this place failed, and the next one is tried. When no place is left it returns without a
  // shortcut, as if the user had closed the dialog.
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
  // The progress is gone before the shortcut is offered. The refused desktop leaves no entry here,
  // as its message goes through the prompt.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"confirm " + target.programFolder.string(), "progress",
                                                     "progress gone", "shortcut", "notes"}));
  EXPECT_EQ(windows.openedNotes, target.programFolder / "TARUVO.HTM");
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[0].text, kMsgNoShortcutFolder);
  EXPECT_EQ(prompt.History()[1].kind, "yesno");
  EXPECT_EQ(prompt.History()[1].text, kMsgInstallDoneReleaseNotes);
  const std::string shortcut = test::ReadFileBytes(home / ".local/share/applications/タルボ.desktop");
  // The entry hands the new data folder to the program as its argument and also makes it the
  // working folder.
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
  // The first installation runs without the flow, so neither windows nor prompt holds a record of
  // it. The flow below then finds a program to update.
  ASSERT_EQ(StagedInstall(installer.Source(), installer.Found(), {home / "opt", home / "Taruvo"}).Run(), std::nullopt);
  test::ScriptedPrompt prompt;
  prompt.Answer(false);
  SetupFlow flow(installer.Source(), installer.Found(), windows, prompt);
  EXPECT_EQ(flow.RunInstall({home / "opt", {}}), InstallResult::Installed);
  // No data folder is given, so no shortcut is offered; the scripted no keeps OpenReleaseNotes
  // from being called.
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
  // The hook gets the name of each step, and false makes that step fail. By the exchange the files
  // are already extracted, so the folders are missing afterwards because they were removed again,
  // not because nothing was made.
  flow.SetStepHook([](std::string_view step) { return step != "exchange"; });
  EXPECT_EQ(flow.RunInstall(target), InstallResult::Failed);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, "message");
  EXPECT_TRUE(prompt.History()[0].text.starts_with(u"ファイルのコピーに失敗しました("));
  EXPECT_FALSE(std::filesystem::exists(home / "opt"));
  EXPECT_FALSE(std::filesystem::exists(home / "Taruvo"));
  EXPECT_EQ(SetupFlow::StartMessage(kPayloadFound), std::nullopt);
  // A payload that was found gives no message; a missing marker is told as a damaged installer,
  // with its number in the text.
  EXPECT_EQ(SetupFlow::StartMessage(kPayloadNoMarker),
            std::optional<std::u16string>(u"インストールプログラムのファイルが異常です(5)。ダウンロードし直してください。"));
}

// Copies of an installation that the installer itself leaves while it works
// (the new files made ready beside the program folder, the old ones kept in
// it) and a folder without the program: an update of any of them is
// refused and nothing in it changes.
TEST(SetupFlow, AnUpdateOfAFolderThatIsNoInstallationIsRefused) {
  struct Case {
    const char* name;
    const char* folder;
  };
  const Case cases[] = {
      {"the new files made ready beside the program folder", ".opt.$$TEMP$$0"},
      {"the old files kept inside it", "opt/$$TEMP$$1/old"},
      {"the files being extracted inside it", "opt/$$TEMP$$0"},
      {"a folder without the program", "empty"},
  };
  test::ThrowawayHome home;
  // The two installers carry different contents, so the bytes of a file tell whether the second
  // one has touched it.
  const test::PackedInstaller first(home.Path(), test::SixFiles(1), "one");
  const test::PackedInstaller second(home.Path(), test::SixFiles(2), "two");
  ASSERT_TRUE(first.Ok() && second.Ok());
  ASSERT_EQ(StagedInstall(first.Source(), first.Found(), {home / "opt", home / "Taruvo"}).Run(), std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = home / c.folder;
    std::filesystem::create_directories(folder);
    // The folders other than the empty one get a full set of program files, so their refusal rests
    // on where they lie, not on a missing program.
    if (std::string_view(c.folder) != "empty") {
      for (const auto& file : test::SixFiles(1)) test::WriteFileBytes(folder / file.name, file.bytes);
    }
    ScriptedSetupWindows windows;
    test::ScriptedPrompt prompt;
    SetupFlow flow(second.Source(), second.Found(), windows, prompt);
    EXPECT_EQ(flow.RunInstall({folder, {}}), InstallResult::Failed);
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].kind, "message");
    EXPECT_EQ(prompt.History()[0].text, kMsgNoProgramInFolder);
    if (std::string_view(c.folder) != "empty") EXPECT_EQ(test::ReadFileBytes(folder / "taruvo"), test::SixFiles(1)[0].bytes);
    // The real installation must stay as it was too, even when the refused folder lies inside it.
    EXPECT_EQ(test::ReadFileBytes(home / "opt/taruvo"), test::SixFiles(1)[0].bytes);
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
}  // namespace taruvo
