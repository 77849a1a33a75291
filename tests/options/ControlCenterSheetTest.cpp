// The control-center sheet and the colour check through the program's
// sheets, offscreen: OK takes the pages' values (the wheel's percentage as a
// negative amount), Cancel leaves SETTING.DAT's values as they were, a wheel
// amount out of range keeps the page, and the colour check's samples follow
// what its buttons' sheets changed and it opens centred before the main
// frame shows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "editor/EditorSettingsPages.h"
#include "options/fonts/CCheckColorsDialog.h"
#include "options/fonts/CFontColorDialog.h"
#include "options/controlcenter/ControlCenterSettingsSheet.h"
#include "options/ProgramSettingsSheets.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtChildren.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo::test {
namespace {

// Runs the control-center sheet and the colour check as the program opens them, through
// ProgramSettingsSheets over settings the test can inspect. Show does not return until the dialog
// closes, so each test first registers a handler that works the controls and ends by closing the
// dialog. The colour check can open further sheets from its buttons, and handlers for those are
// registered just before the click or call that opens them. The last test needs no dialog and
// checks the table of sample colours directly.
struct SheetsFixture {
  TempDir dir;
  AppSettings settings;
  CTBrowserCustomizeData customize;
  std::unique_ptr<ProgramSettingsSheets> sheets;
  SheetsFixture() {
    ResetSettings(settings);
    ProgramSettingsSheets::Hooks hooks;
    hooks.customize = [this] { return &customize; };
    hooks.dataFolder = dir.Path();
    sheets = std::make_unique<ProgramSettingsSheets>(settings, hooks);
  }
};

TEST(ControlCenterSheet, OkTakesThePagesAndCancelTakesNothing) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    SheetsFixture f;
    f.settings.TCCShowTip = 0;
    // The sign carries the unit: a positive value is shown as it is, here 3, and a percentage is
    // stored as a negative number.
    f.settings.TCCWheelSetting = 3;
    // A full copy, so that Cancel can be checked against the text of every saved setting and not
    // just the two edited here.
    const AppSettings before = f.settings;
    WhenDialogNamed(QStringLiteral("controlCenterSheet"), [confirm](QWidget* widget) {
      auto& sheet = *static_cast<ControlCenterSettingsSheet*>(widget);
      EXPECT_EQ(sheet.ActivePage(), ControlCenterSettingsSheet::kViewPage);
      ChildNamed<QCheckBox>(sheet, "1264")->click();
      sheet.Tabs().setCurrentIndex(ControlCenterSettingsSheet::kFontPage);
      ChildNamed<QLineEdit>(sheet, "Spacing");  // the tree's rows have none
      EXPECT_FALSE(sheet.findChild<QLineEdit*>(QStringLiteral("Spacing"))->isVisible());
      sheet.Tabs().setCurrentIndex(ControlCenterSettingsSheet::kInputPage);
      EXPECT_EQ(ChildNamed<QLineEdit>(sheet, "1719")->text(), QStringLiteral("3"));
      ChildNamed<QLineEdit>(sheet, "1719")->setText(QStringLiteral("40"));
      // The second choice of this list makes the amount a percentage, so the 40 typed above is
      // stored as -40.
      ChildNamed<QComboBox>(sheet, "1720")->setCurrentIndex(1);
      ChildNamed<QPushButton>(sheet, confirm ? "1" : "2")->click();
    });
    // With false the sheet opens at its view page; the colour check's opener below passes true and
    // gets the font page.
    EXPECT_EQ(f.sheets->Show(SettingsSheet::kControlCenter, false), confirm);
    if (confirm) {
      EXPECT_EQ(f.settings.TCCShowTip, 1);
      EXPECT_EQ(f.settings.TCCWheelSetting, -40);
    } else {
      EXPECT_EQ(SettingsText(f.settings, f.dir.Path()), SettingsText(before, f.dir.Path()));
    }
  }
}

TEST(ControlCenterSheet, AWheelAmountOutsideItsRangeKeepsThePage) {
  struct Case {
    const char* typed;
    std::u16string message;
  };
  // 0 and 32769 lie one step outside the two ends of the range, and "x" is no number at all and
  // gets the other message.
  const Case kCases[] = {{"0", RangeMessage(1, 32768)},
                         {"32769", RangeMessage(1, 32768)},
                         {"x", std::u16string(kIntegerMessage)}};
  for (const Case& c : kCases) {
    const char* typed = c.typed;
    SCOPED_TRACE(typed);
    SheetsFixture f;
    ScriptedPrompt prompt;
    WhenDialogNamed(QStringLiteral("controlCenterSheet"), [typed](QWidget* widget) {
      auto& sheet = *static_cast<ControlCenterSettingsSheet*>(widget);
      sheet.Tabs().setCurrentIndex(ControlCenterSettingsSheet::kInputPage);
      ChildNamed<QLineEdit>(sheet, "1719")->setText(QString::fromLatin1(typed));
      ChildNamed<QPushButton>(sheet, "1")->click();
      // The refused OK must leave the sheet open. The handler then types the upper limit, 32768,
      // and presses OK again, which both tests that limit and lets Show return.
      EXPECT_TRUE(sheet.isVisible());
      ChildNamed<QLineEdit>(sheet, "1719")->setText(QStringLiteral("32768"));
      ChildNamed<QPushButton>(sheet, "1")->click();
    });
    EXPECT_TRUE(f.sheets->Show(SettingsSheet::kControlCenter, false));
    // One prompt in all: the first OK was refused and the second passed without a question.
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, c.message);
    EXPECT_EQ(f.settings.TCCWheelSetting, 32768);
  }
}

TEST(ColourCheck, ItsButtonsOpenTheSheetsAtTheFontPageAndTheSamplesFollow) {
  SheetsFixture f;
  std::vector<std::string> opened;
  FontPageOpeners openers;
  // Stands in for the program's command. It registers a handler for the nested sheet, changes the
  // tree colour and opens the sheet, all while the colour check is still up.
  openers.controlCenter = [&f, &opened] {
    opened.push_back("control center");
    WhenDialogNamed(QStringLiteral("controlCenterSheet"), [](QWidget* widget) {
      auto& sheet = *static_cast<ControlCenterSettingsSheet*>(widget);
      EXPECT_EQ(sheet.ActivePage(), ControlCenterSettingsSheet::kFontPage);
      EXPECT_TRUE(sheet.FontPage()->isVisible());
      sheet.accept();
    });
    // Set before the sheet opens, so accepting the sheet without an edit has to keep this colour.
    f.settings.TCCTreeColor = MakeColorRef(1, 2, 3);
    EXPECT_TRUE(f.sheets->Show(SettingsSheet::kControlCenter, true));
  };
  openers.mailWindow = [&opened] { opened.push_back("mail window"); };
  openers.editor = [&f, &opened] {
    opened.push_back("editor");
    f.settings.MesChkColor.background = MakeColorRef(9, 8, 7);
  };
  // The openers must be handed over before the colour check is shown; the next test leaves them
  // out and finds the editor button disabled.
  f.sheets->SetFontPageOpeners(openers);
  WhenDialogNamed(QStringLiteral("526"), [](QWidget* dialog) {
    const auto background = [dialog](const char* name) {
      return ChildNamed<QLabel>(*dialog, name)->palette().color(QPalette::Window);
    };
    const auto text = [dialog](const char* name) {
      return ChildNamed<QLabel>(*dialog, name)->palette().color(QPalette::WindowText);
    };
    // The grey of the tree after a reset, read first so that the later change to (1, 2, 3) is a
    // real one.
    EXPECT_EQ(text("Sample3"), QColor(128, 128, 128));
    EXPECT_EQ(ChildNamed<QLabel>(*dialog, "Sample17")->text(), QStringLiteral("５"));
    ChildNamed<QPushButton>(*dialog, "CheckControlCenter")->click();
    // The samples are repainted once the opener returns, with no need to close and reopen the
    // check.
    EXPECT_EQ(text("Sample3"), QColor(1, 2, 3));
    ChildNamed<QPushButton>(*dialog, "CheckMailWindow")->click();
    ChildNamed<QPushButton>(*dialog, "CheckEditor")->click();
    EXPECT_EQ(background("Sample15"), QColor(9, 8, 7));
    ChildNamed<QPushButton>(*dialog, "1")->click();
  });
  // Closing the colour check with its button "1" still gives false: it has no settings of its own
  // to confirm.
  EXPECT_FALSE(f.sheets->Show(SettingsSheet::kColourCheck, false));
  EXPECT_EQ(opened, (std::vector<std::string>{"control center", "mail window", "editor"}));
}

// Without openers the control-center button falls back on the sheet that ProgramSettingsSheets can
// show itself, again at the font page, while the editor button is disabled.
TEST(ColourCheck, BeforeTheCommandsExistItOpensTheSheetsItHolds) {
  SheetsFixture f;
  bool opened = false;
  WhenDialogNamed(QStringLiteral("526"), [&opened](QWidget* dialog) {
    EXPECT_FALSE(ChildNamed<QPushButton>(*dialog, "CheckEditor")->isEnabled());
    // The inner handler is registered from within the outer one, when the check is already open
    // and just before the click that needs it.
    WhenDialogNamed(QStringLiteral("controlCenterSheet"), [&opened](QWidget* widget) {
      auto& sheet = *static_cast<ControlCenterSettingsSheet*>(widget);
      opened = sheet.ActivePage() == ControlCenterSettingsSheet::kFontPage;
      sheet.reject();
    });
    ChildNamed<QPushButton>(*dialog, "CheckControlCenter")->click();
    ChildNamed<QPushButton>(*dialog, "1")->click();
  });
  (void)f.sheets->Show(SettingsSheet::kColourCheck, false);
  EXPECT_TRUE(opened);
}

// At the first start the main frame exists but is not shown yet: the check
// opens in the middle of the screen, as the first run's other dialogs do,
// and not centred on the hidden frame at the screen's corner.
TEST(ColourCheck, BeforeTheMainFrameShowsItIsCentredOnTheScreen) {
  TempDir dir;
  AppSettings settings;
  ResetSettings(settings);
  QWidget frame;
  // The frame lies in the screen's corner, so a dialog centred on it would sit well away from the
  // middle and fail the check below.
  frame.setGeometry(0, 0, 320, 200);
  ProgramSettingsSheets::Hooks hooks;
  hooks.parent = [&frame] { return &frame; };
  hooks.dataFolder = dir.Path();
  ProgramSettingsSheets sheets(settings, hooks);
  QRect shown;
  // Starts as the frame on purpose: a null afterwards can come only from the handler, and so
  // proves that the dialog ran and had no parent.
  QWidget* owner = &frame;
  WhenDialogNamed(QStringLiteral("526"), [&shown, &owner](QWidget* dialog) {
    shown = dialog->frameGeometry();
    owner = dialog->parentWidget();
    ChildNamed<QPushButton>(*dialog, "1")->click();
  });
  (void)sheets.Show(SettingsSheet::kColourCheck, false);
  EXPECT_EQ(owner, nullptr);
  // Across too, where the screen is wide enough for it.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint offCentre = shown.center() - area.center();
  // Two pixels of slack allow for the rounding when odd and even sizes are halved.
  EXPECT_LE(std::abs(offCentre.y()), 2) << "at " << shown.x() << "," << shown.y();
  if (shown.width() <= area.width()) EXPECT_LE(std::abs(offCentre.x()), 2) << "at " << shown.x() << "," << shown.y();
}

// Small distinct numbers stand in for colours, so each expected pair shows which fields it came
// from. The vector counts from 0 and the dialog's labels from 1: samples[2] takes its text from
// TCCTreeColor, as Sample3 does.
TEST(ColourCheck, SamplesTakeTheirTwoColoursFromTheirSources) {
  AppSettings settings;
  ResetSettings(settings);
  settings.TCCColor = {1, 2, 3, 4};
  settings.TCCTreeColor = 5;
  settings.MesEditIncludedColor = {6, 7};
  CTBrowserCustomizeData mail;
  mail.ColorTitleTreeFG = 8;
  mail.ColorTitleBG = 9;
  mail.ColorFileFG = 10;
  const std::vector<ColorPair> samples = CheckColorsSamples(settings, mail);
  ASSERT_EQ(samples.size(), 17u);
  EXPECT_EQ(samples[1], (ColorPair{3, 4}));
  // The text is the tree colour 5, and the background is the 2 from the second place of TCCColor.
  EXPECT_EQ(samples[2], (ColorPair{5, 2})) << "the branch on the normal background";
  EXPECT_EQ(samples[5], (ColorPair{8, 9}));
  // The test sets no background for this sample, so the text colour alone is compared.
  EXPECT_EQ(samples[11].text, 10u);
  EXPECT_EQ(samples[16], (ColorPair{6, 7}));
}

}  // namespace
}  // namespace taruvo::test
