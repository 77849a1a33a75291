// What the editor sheet's OK does, in order: code 37, EDITKEY.DAB,
// SETTING.DAT, and code 38 last, only when the break characters changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/ApplicationCommands.h"
#include "app/compose/ComposeWindows.h"
#include "appcore/NotificationCodes.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {

TEST(EditorSheetOkTest, TheWindowsRedrawOnlyOnceTheFilesAreWritten) {
  struct Case {
    const char* name;
    bool breakCharacters;
    std::vector<std::string> steps;
  };
  const Case kCases[] = {
      {"break characters changed", true, {"code 37", "EDITKEY.DAB", "SETTING.DAT", "code 38"}},
      {"colours only", false, {"code 37", "EDITKEY.DAB", "SETTING.DAT"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> steps;
    EditorSheetOkSteps ok;
    ok.tellWindows = [&steps](std::uint32_t code) { steps.push_back("code " + std::to_string(code)); };
    ok.saveKeys = [&steps] { steps.push_back("EDITKEY.DAB"); };
    ok.saveSettings = [&steps] {
      steps.push_back("SETTING.DAT");
      return true;
    };
    FollowEditorSheetOk(ok, c.breakCharacters);
    EXPECT_EQ(steps, c.steps);
  }
  static_assert(kNotifyRestartAutoSave == 37 && kNotifyDisplaySettings == 38);
}

// SETTING.DAT that cannot be written is told, as by every other sheet, and
// the windows still hear what changed.
TEST(EditorSheetOkTest, ASettingsFileThatCannotBeWrittenIsTold) {
  test::ScriptedPrompt prompt;
  std::vector<std::string> steps;
  EditorSheetOkSteps ok;
  ok.tellWindows = [&steps](std::uint32_t code) { steps.push_back("code " + std::to_string(code)); };
  ok.saveSettings = [] { return false; };
  FollowEditorSheetOk(ok, true);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kDataNotSavedMessage);
  EXPECT_EQ(prompt.History()[0].messageKind, UserPrompt::Kind::Error);
  EXPECT_EQ(steps, (std::vector<std::string>{"code 37", "code 38"}));
}

}  // namespace
}  // namespace taruvo
