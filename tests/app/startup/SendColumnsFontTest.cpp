// The font that the send dialog counts columns in: start-up takes it from
// SETTING.DAT, and a template's fields are filled by its widths, so that a
// proportional font fills other widths than the fixed-pitch default.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "app/compose/ComposeWindows.h"
#include "app/startup/QtStartupFrontEnd.h"
#include "appcore/settings/SettingsFile.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "appcore/workspace/WindowSession.h"
#include "compose/template/CTaruvoReplaceString.h"
#include "foundation/text/MailText.h"
#include "foundation/text/TextLines.h"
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

// The widest line, in characters, of a reply quote of words of narrow
// letters as the compose windows re-wrap it.
int WidestQuotedLine(const QuoteRewrapper& rewrapper) {
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += u"iiiiiiii ";
  std::u16string quoted;
  (void)QuoteTextLines(quoted, text, u"> ", &rewrapper, false);
  std::vector<std::u16string> lines;
  SplitLinesInto(lines, quoted);
  size_t widest = 0;
  for (const std::u16string& line : lines) widest = std::max(widest, line.size());
  return static_cast<int>(widest);
}

// Replies and forwards are re-wrapped in the columns of the measuring font,
// quote mark included: in a proportional font a line holds more narrow
// letters than 79 character cells.
TEST(SendColumnsFontTest, QuotesAreWrappedInTheColumnsOfTheMeasuringFont) {
  // 0: as it should; 1: cells before a font was chosen wrapped wider than 79;
  // 2: the fixed-pitch font did; 3: the proportional font wrapped as cells.
  const int result = test::RunInChild([] {
    test::TempDir dir;
    AppSettings settings;
    ResetSettings(settings);
    AppContext context(dir.Path(), nullptr);
    MeasuringFrontEnd frontEnd;
    test::CountingReceivedMailImport import;
    CTaruvoApp app(context, frontEnd, import);
    WindowSession session;
    ComposeWindows compose({}, session, settings, app);
    if (WidestQuotedLine(compose.QuoteRewrapping()) > 79) return 1;
    frontEnd.UseMeasuringFont(CFontSpecifier(u"ＭＳ ゴシック", 100, false, false));
    if (WidestQuotedLine(compose.QuoteRewrapping()) > 79) return 2;
    frontEnd.UseMeasuringFont(CFontSpecifier(u"ＭＳ Ｐゴシック", 100, false, false));
    return WidestQuotedLine(compose.QuoteRewrapping()) > 79 ? 0 : 3;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace taruvo
