// What the editor sheet's OK does, in order: code 37, EDITKEY.DAB,
// SETTING.DAT, and code 38 last, only when the break characters changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/compose/ComposeWindows.h"
#include "appcore/NotificationCodes.h"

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
    ok.saveSettings = [&steps] { steps.push_back("SETTING.DAT"); };
    FollowEditorSheetOk(ok, c.breakCharacters);
    EXPECT_EQ(steps, c.steps);
  }
  static_assert(kNotifyRestartAutoSave == 37 && kNotifyDisplaySettings == 38);
}

}  // namespace
}  // namespace taruvo
