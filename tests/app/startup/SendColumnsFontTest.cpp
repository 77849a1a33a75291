// The font that the send dialog counts columns in: start-up takes it from
// SETTING.DAT, and a template's fields are filled by its widths, so that a
// proportional font fills other widths than the fixed-pitch default.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "app/startup/QtStartupFrontEnd.h"
#include "appcore/settings/SettingsFile.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "appcore/workspace/WindowSession.h"
#include "compose/template/CTaruvoReplaceString.h"
#include "platform/services/TextMeasurer.h"
#include "tests/support/KillInChild.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/access/CountingReceivedMailImport.h"

namespace taruvo {
namespace {

// "iiii" left-aligned in ten columns, then a bar: the spaces between them
// are what the font leaves of the ten.
constexpr std::u16string_view kTemplate = u"%10-iiii%+|";

int FillingSpaces() {
  CTaruvoReplaceString templates;
  const std::u16string line = templates.Replace(kTemplate);
  return static_cast<int>(line.find(u'|')) - 4;
}

// Answers start-up's questions; the measuring font goes to the program's own
// Qt front end, whose main frame this test does not need.
class MeasuringFrontEnd final : public StartupFrontEnd {
 public:
  void UseMeasuringFont(const CFontSpecifier& font) override { m_qt.UseMeasuringFont(font); }
  bool CreateMainFrame() override { return true; }
  void DestroyMainFrame() override {}
  bool ConfirmClock() override { return true; }
  std::optional<std::u16string> AskStartPassword() override { return std::nullopt; }
  bool RetryWrongPassword() override { return false; }

 private:
  WindowSession m_session;
  QtStartupFrontEnd m_qt{{}, m_session};
};

TEST(SendColumnsFontTest, FieldsAreFilledByTheWidthsOfTheMeasuringFont) {
  ASSERT_EQ(FillingSpaces(), 6);  // cells, before start-up chose a font
  WindowSession session;
  QtStartupFrontEnd frontEnd({}, session);
  frontEnd.UseMeasuringFont(CFontSpecifier(u"ＭＳ ゴシック", 100, false, false));
  EXPECT_EQ(FillingSpaces(), 6);  // fixed pitch: as the cells
  EXPECT_EQ(MeasureTextColumnsWith(SendColumnsMeasurer(), u"あい"), 4);
  frontEnd.UseMeasuringFont(CFontSpecifier(u"ＭＳ Ｐゴシック", 100, false, false));
  EXPECT_GT(FillingSpaces(), 6);  // a narrow "i" takes less than a column
  (void)SetSendColumnsMeasurer(nullptr);
  EXPECT_EQ(FillingSpaces(), 6);
}

// Start-up sets process-wide state, so each start runs in a child of its
// own; the child answers the spaces of the template after the start.
int SpacesAfterStartWith(const CFontSpecifier& font) {
  test::TempDir dir;
  return test::RunInChild([&] {
    AppSettings settings;
    ResetSettings(settings);
    settings.SendMailFont = font;
    if (!SaveSettings(settings, dir.Path())) return 100;
    test::ScriptedPrompt prompt;
    AppContext context(dir.Path(), nullptr);
    MeasuringFrontEnd frontEnd;
    test::CountingReceivedMailImport import;
    CTaruvoApp app(context, frontEnd, import);
    StartupOptions options;
    options.clock = [] { return std::time_t{1'781'600'000}; };
    options.exclusionWait = [] {};
    if (!app.InitInstance(options)) return 101;
    const int spaces = FillingSpaces();
    (void)app.ExitInstance();
    return spaces;
  });
}

TEST(SendColumnsFontTest, StartUpCountsInTheFontOfTheSettings) {
  EXPECT_EQ(SpacesAfterStartWith(CFontSpecifier(u"ＭＳ ゴシック", 100, false, false)), 6);
  const int proportional = SpacesAfterStartWith(CFontSpecifier(u"ＭＳ Ｐゴシック", 100, false, false));
  EXPECT_GT(proportional, 6);
  EXPECT_LT(proportional, 100);
}

}  // namespace
}  // namespace taruvo
