// The shared fonts-and-colours page offscreen, in the three sheets that use
// it: the font label's point sizes, the spacing's limits, rows whose colours
// are fixed, resets that reach a shared colour, COLORS.DAT's custom colours
// kept across a cancelled sheet, and each sheet's OK and Cancel.
#include "options/fonts/CFontColorDialog.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "appcore/customize/CustomColors.h"
#include "appcore/datafiles/CTBKCustomizeList.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/ui/FontFaces.h"
#include "options/fonts/CResetColorDialog.h"
#include "options/controlcenter/ControlCenterSettingsSheet.h"
#include "options/mailwindow/MailWindowSettingsSheet.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtChildren.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo::test {
namespace {

// The tests drive the page through its named child controls and compare three places: what the
// page shows, what the sheet's copy holds and what the application's settings still hold. A change
// lands in the copy at once and waits there for OK. The one exception is the page built without a
// sheet, whose rows write straight to the settings. Modal choosers are answered by a handler set
// with WhenDialogNamed, which has to be in place before the click that opens the chooser.
constexpr ColorRef kWhite = MakeColorRef(255, 255, 255);

// The settings must be filled in before Open, as the sheet works on a copy of them. The sheet is
// the last member and so is destroyed first, while the settings and the folder it was given still
// exist.
struct ControlCenterFixture {
  TempDir dir;
  AppSettings settings;
  std::unique_ptr<ControlCenterSettingsSheet> sheet;
  ControlCenterFixture() { ResetSettings(settings); }
  ControlCenterSettingsSheet& Open() {
    sheet = std::make_unique<ControlCenterSettingsSheet>(settings, dir.Path());
    sheet->SetActivePage(ControlCenterSettingsSheet::kFontPage);
    sheet->show();
    return *sheet;
  }
  // Valid only after Open, since the sheet pointer is null until then; the same holds for Select.
  CFontColorDialog& Page() const { return *sheet->FontPage(); }
  void Select(int row) const { ChildNamed<QListWidget>(Page(), "Target")->setCurrentRow(row); }
};

// Sizes are stored in tenths of a point, and the fraction appears only when there is one: 95 gives
// 9.5, while 100 gives 10 and not 10.0.
TEST(FontColorPage, TheFontLabelShowsTenthsAsPoints) {
  struct Case {
    std::int32_t tenths;
    const char* shown;
  };
  for (const Case c : {Case{95, "9.5"}, Case{100, "10"}, Case{0, "0"}, Case{105, "10.5"}, Case{120, "12"}}) {
    SCOPED_TRACE(c.tenths);
    EXPECT_EQ(PointSizeText(c.tenths), QString::fromLatin1(c.shown));
  }
  ControlCenterFixture f;
  f.settings.TCCFont = CFontSpecifier(u"ＭＳ ゴシック", 95, false, false);
  f.Open();
  EXPECT_EQ(ChildNamed<QLabel>(f.Page(), "FontName")->text(), QStringLiteral("ＭＳ ゴシック 9.5pt"));
}

// The number is read from the front of the text as far as it goes, then held between 0 and 3. So
// "2x" gives 2, "abc" and the empty text give 0, "-1" is raised to 0, and "1e9" is read whole and
// lowered to 3.
TEST(FontColorPage, TheSpacingIsHeldBetweenZeroAndThreeAndTheEditKeepsItsText) {
  struct Case {
    const char* typed;
    double stored;
  };
  const Case cases[] = {{"4", 3.0},    {"-1", 0.0},  {"1.5", 1.5}, {"abc", 0.0}, {" 0.25", 0.25},
                        {"", 0.0},     {"2x", 2.0},  {"1.5 行", 1.5}, {"+1", 1.0}, {"1e9", 3.0}};
  AppSettings settings;
  ResetSettings(settings);
  TempDir dir;
  // These rows refer to the test's own settings and not to a sheet's copy, which is why
  // MesEditSpacing can be read after each input without any OK.
  CFontColorDialog page(EditorFontColorRows(settings), dir.Path());
  // No sheet is there to prepare the page, so the test does it before looking for the page's
  // controls.
  page.EnsureInitialised();
  page.show();
  auto* edit = ChildNamed<QLineEdit>(page, "Spacing");
  ASSERT_TRUE(edit->isVisible());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->clear();
    edit->insert(QString::fromUtf8(c.typed));
    EXPECT_DOUBLE_EQ(settings.MesEditSpacing, c.stored);
    // Writing the corrected number back while someone types would disturb the input, so the edit
    // keeps "4" although 3 is stored. The text is renewed when another row is chosen.
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
  }
  // Another row of the same spacing shows the stored value.
  edit->clear();
  edit->insert(QStringLiteral("4"));
  ChildNamed<QListWidget>(page, "Target")->setCurrentRow(1);
  EXPECT_EQ(edit->text(), QStringLiteral("3.00"));
}

TEST(FontColorPage, RowsOfFontAndSpacingOnlyDisableTheColourButtons) {
  CTBrowserCustomizeData data;
  CTBKCustomizeList keys;
  MailWindowSettingsSheet sheet(data, keys, u"", u"");
  sheet.SetActivePage(MailWindowSettingsSheet::kFontPage);
  sheet.show();
  CFontColorDialog& page = *sheet.FontPage();
  auto* list = ChildNamed<QListWidget>(page, "Target");
  ASSERT_EQ(list->count(), 12);
  struct Case {
    int row;
    bool colours, spacing, extra;
  };
  // Colour buttons that do not apply stay visible and are disabled, whereas the spacing edit and
  // the extra button are hidden. Rows 8 and 10 are the ones without colours, and row 7 is the one
  // here with the extra button.
  for (const Case c : {Case{0, true, false, false}, Case{3, true, true, false}, Case{7, true, true, true},
                       Case{8, false, true, false}, Case{10, false, true, false}, Case{11, true, false, false}}) {
    SCOPED_TRACE(list->item(c.row)->text().toStdString());
    list->setCurrentRow(c.row);
    EXPECT_TRUE(ChildNamed<QPushButton>(page, "Font")->isEnabled());
    EXPECT_EQ(ChildNamed<QPushButton>(page, "TextColor")->isEnabled(), c.colours);
    EXPECT_EQ(ChildNamed<QPushButton>(page, "BackColor")->isEnabled(), c.colours);
    EXPECT_EQ(ChildNamed<QPushButton>(page, "DefaultColor")->isEnabled(), c.colours);
    EXPECT_EQ(ChildNamed<QLineEdit>(page, "Spacing")->isVisible(), c.spacing);
    EXPECT_EQ(ChildNamed<QPushButton>(page, "Extra")->isVisible(), c.extra);
  }
  list->setCurrentRow(7);
  EXPECT_EQ(ChildNamed<QPushButton>(page, "Extra")->text(), QStringLiteral("引用行頭文字列の設定(&O)"));
  // The button edits the sheet's copy of the quote indicators.
  WhenDialogNamed(QStringLiteral("395"), [](QWidget* dialog) {
    // The blank after the first mark belongs to the indicator and has to survive, as the expected
    // "> " below shows.
    ChildNamed<QPlainTextEdit>(*dialog, "Indicators")->setPlainText(QStringLiteral("> \n| "));
    ChildNamed<QPushButton>(*dialog, "1")->click();
  });
  ChildNamed<QPushButton>(page, "Extra")->click();
  EXPECT_EQ(sheet.Copy().Included, (std::vector<std::u16string>{u"> ", u"| "}));
  EXPECT_NE(data.Included, sheet.Copy().Included) << "the application's customisation waits for OK";
}

// Row 2 has a colour of its own, TCCTreeColor, but shares its background with the normal row.
// Resetting it must therefore change a field of TCCColor as well, even when only the selected item
// is reset.
TEST(FontColorPage, ResettingTheBranchAlsoResetsTheSharedBackground) {
  struct Case {
    const char* name;
    bool confirm;
    int choice;
  };
  const Case cases[] = {{"selected only", true, CResetColorDialog::kSelectedOnly},
                        {"every item", true, CResetColorDialog::kEveryItem},
                        {"cancelled", false, CResetColorDialog::kSelectedOnly}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlCenterFixture f;
    // Five different values make it possible to tell for each field whether it was reset or left
    // alone.
    f.settings.TCCColor = {0x111111, 0x222222, 0x333333, 0x444444};
    f.settings.TCCTreeColor = 0x555555;
    f.Open();
    f.Select(2);
    WhenDialogNamed(QStringLiteral("394"), [c](QWidget* dialog) {
      EXPECT_TRUE(ChildNamed<QRadioButton>(*dialog, "Reset0")->isChecked()) << "preset to the selected item";
      ChildNamed<QRadioButton>(*dialog, c.choice == 1 ? "Reset1" : "Reset0")->click();
      // Button "1" confirms the reset and "2" cancels it.
      ChildNamed<QPushButton>(*dialog, c.confirm ? "1" : "2")->click();
    });
    ChildNamed<QPushButton>(f.Page(), "DefaultColor")->click();
    const ColorQuad& after = f.sheet->Copy().TCCColor;
    if (!c.confirm) {
      EXPECT_EQ(after, (ColorQuad{0x111111, 0x222222, 0x333333, 0x444444}));
      EXPECT_EQ(f.sheet->Copy().TCCTreeColor, 0x555555u);
      // A cancelled reset leaves the copy as it was, so the reset values below do not apply to
      // this row.
      continue;
    }
    EXPECT_EQ(f.sheet->Copy().TCCTreeColor, 0x808080u);
    EXPECT_EQ(after.background, kWhite) << "the normal row's background is the branch's";
    if (c.choice == CResetColorDialog::kEveryItem) {
      EXPECT_EQ(after.text, 0u);
      EXPECT_EQ(after.selectedText, kWhite);
    } else {
      // With only the selected item reset, the normal row's text and the selected background keep
      // their starting values; the shared background alone has changed.
      EXPECT_EQ(after.text, 0x111111u);
      EXPECT_EQ(after.selectedBackground, 0x444444u);
    }
    EXPECT_EQ(f.settings.TCCTreeColor, 0x555555u) << "the application's settings wait for OK";
  }
}

// The chooser works with the family that can be displayed, not with the stored face. When the user
// changes just the size, the stored face name must come back and not the substitute's.
TEST(FontColorPage, AStoredFaceShownThroughItsSubstituteKeepsItsName) {
  ControlCenterFixture f;
  f.settings.TCCFont = CFontSpecifier(u"ＭＳ ゴシック", 90, false, false);
  f.Open();
  QString offered;
  WhenDialogNamed(QStringLiteral("ChooseFont"), [&offered](QWidget* widget) {
    auto* dialog = static_cast<QFontDialog*>(widget);
    QFont font = dialog->currentFont();
    offered = font.family();
    // Only the size is changed; 12 points have to arrive in the copy as 120 tenths.
    font.setPointSizeF(12);
    dialog->setCurrentFont(font);
    dialog->accept();
  });
  ChildNamed<QPushButton>(f.Page(), "Font")->click();
  EXPECT_EQ(offered, DisplayFamilyFor(u"ＭＳ ゴシック"));
  const CFontSpecifier& chosen = f.sheet->Copy().TCCFont;
  EXPECT_EQ(chosen.Face(), u"ＭＳ ゴシック");
  EXPECT_EQ(chosen.Size(), 120);
  EXPECT_EQ(ChildNamed<QLabel>(f.Page(), "FontName")->text(), QStringLiteral("ＭＳ ゴシック 12pt"));
}

// The text holds one colour per line as red, green and blue in decimal. A failed assertion leaves
// this helper only, and the calling test goes on.
void WriteColorsText(const std::filesystem::path& folder, std::u16string_view text) {
  CTripleFile file;
  ASSERT_TRUE(file.Open(folder / "COLORS.DAT", 0x1001, u""));
  WriteSettingsString(file, text);
  ASSERT_TRUE(file.Commit());
}

TEST(FontColorPage, AChosenColourKeepsTheCustomColoursWhenTheSheetIsCancelled) {
  ControlCenterFixture f;
  // Only three of the sixteen colours are in the file, so the chooser has to offer the other
  // thirteen as white.
  WriteColorsText(f.dir.Path(), u"1,2,3\n4,5,6\n7,8,9\n");
  f.settings.TCCColor.text = 0x000000;
  f.Open();
  f.Select(0);
  std::vector<QColor> offered;
  WhenDialogNamed(QStringLiteral("ChooseColor"), [&offered](QWidget* widget) {
    for (int i = 0; i < QColorDialog::customCount(); ++i) offered.push_back(QColorDialog::customColor(i));
    auto* dialog = static_cast<QColorDialog*>(widget);
    // Custom colours are static in QColorDialog and shared by the whole process. Slot 5 lies
    // beyond the three read from the file, so it can be told from them afterwards.
    QColorDialog::setCustomColor(5, QColor(10, 20, 30));
    dialog->setCurrentColor(QColor(200, 100, 50));
    dialog->accept();
  });
  ChildNamed<QPushButton>(f.Page(), "TextColor")->click();
  ASSERT_EQ(offered.size(), 16u);
  EXPECT_EQ(offered[0], QColor(1, 2, 3));
  EXPECT_EQ(offered[2], QColor(7, 8, 9));
  for (std::size_t i = 3; i < 16; ++i) EXPECT_EQ(offered[i], QColor(Qt::white)) << i;
  EXPECT_EQ(f.sheet->Copy().TCCColor.text, MakeColorRef(200, 100, 50));
  f.sheet->reject();
  EXPECT_EQ(f.settings.TCCColor.text, 0u);
  // The chooser was accepted and the sheet then rejected: the text colour is dropped, but the
  // custom colours are in the file. Slot 0 still comes from the old file, slot 5 from the chooser,
  // and slot 15 is white.
  const CustomColors kept = LoadCustomColors(f.dir.Path());
  EXPECT_EQ(kept[0], MakeColorRef(1, 2, 3));
  EXPECT_EQ(kept[5], MakeColorRef(10, 20, 30));
  EXPECT_EQ(kept[15], kWhite);

  // A cancelled chooser writes nothing and changes nothing.
  WriteColorsText(f.dir.Path(), u"9,9,9\n");
  WhenDialogNamed(QStringLiteral("ChooseColor"), [](QWidget* widget) {
    // This changes the shared slot 0 in memory. The file must still say 9,9,9 afterwards, because
    // the chooser is rejected.
    QColorDialog::setCustomColor(0, QColor(1, 1, 1));
    static_cast<QColorDialog*>(widget)->setCurrentColor(QColor(1, 1, 1));
    static_cast<QColorDialog*>(widget)->reject();
  });
  ChildNamed<QPushButton>(f.Page(), "BackColor")->click();
  EXPECT_EQ(LoadCustomColors(f.dir.Path())[0], MakeColorRef(9, 9, 9));
  EXPECT_NE(f.sheet->Copy().TCCColor.background, MakeColorRef(1, 1, 1));
}

}  // namespace
}  // namespace taruvo::test
