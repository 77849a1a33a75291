// The mail-window settings sheet offscreen: the fold page's refusals keep
// it in front, the marks and title-line pages edit the copy, the wheel
// unit's sign, pages never shown keep their fields, the quote indicators'
// line ends, and Cancel after every kind of change leaving BROWSE.DAT,
// BROWSKEY.DAB and SETTING.DAT as they were.
#include "options/mailwindow/MailWindowSettingsSheet.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>

#include "appcore/datafiles/CTBKCustomizeList.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/ScreenFit.h"
#include "appcore/settings/SettingsFile.h"
#include "options/mailwindow/CIncludeIndicatorDialog.h"
#include "options/mailwindow/CTBCTitleDialog.h"
#include "options/mailwindow/MailWindowPages.h"
#include "options/ProgramSettingsSheets.h"
#include "store/services/MailDisplaySettings.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtChildren.h"
#include "tests/support/ui/QtWait.h"
#include "ui/settings/BrowserCustomizeInstall.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo::test {
namespace {

// Most tests open the sheet over the fixture's data, reach controls by object name, and watch the
// sheet's copy, which the application's object does not follow by itself. Page changes and OK both
// run the check of the page in front, and a ScriptedPrompt collects the messages and supplies the
// answers. Two tests go through ProgramSettingsSheets instead, where Show does not return until a
// handler set beforehand has closed the dialog, and where the changes reach the application's
// objects and the files. SetText passes over a control that is not found.
void SetText(const QWidget& parent, const char* name, const QString& text) {
  if (auto* edit = ChildNamed<QLineEdit>(parent, name)) edit->setText(text);
}

// The sheet is declared last so that it is destroyed before the data and keys it was given. Tests
// that need other starting data set it before Open.
struct SheetFixture {
  CTBrowserCustomizeData data;
  std::unique_ptr<CTBKCustomizeList> keys = CTBKCustomizeList::MakeDefault();
  std::unique_ptr<MailWindowSettingsSheet> sheet;

  MailWindowSettingsSheet& Open() {
    // The line-breaking characters are passed in as separate strings because they are not part of
    // the customisation data; the sheet hands them back through its own accessors.
    sheet = std::make_unique<MailWindowSettingsSheet>(data, *keys, u"、。", u"「");
    sheet->show();
    return *sheet;
  }
  // Going through the tabs runs the check of the page being left, so the sheet may still be on the
  // old page after this call.
  void ToPage(int page) { sheet->Tabs().setCurrentIndex(page); }
  // The OK button carries the object name "1". After a refusal the click leaves the sheet open, so
  // a test has to look at result() to know whether it was accepted.
  void Ok() { ChildNamed<QPushButton>(*sheet, "1")->click(); }
};

TEST(MailWindowSettingsSheet, FoldRangesAreRefusedInOrderAndKeepThePage) {
  struct Case {
    const char* name;
    QString min, max, margin;
    std::u16string_view message;
  };
  // Each row is wrong in one way, so the message tells which check spoke. In the first row 90 is
  // wrong only in relation to 100; in the third, 79 lies above the minimum of 40 and is refused
  // for its own limit.
  const Case cases[] = {
      {"minimum 100 above maximum 90", "100", "90", "4", kFoldOrderMessage},
      {"minimum 39", "39", "160", "4", kFoldMinMessage},
      {"maximum 79", "40", "79", "4", kFoldMaxMessage},
      {"margin 100", "80", "160", "100", kFoldMarginMessage},
      {"a maximum that is no number", "40", "abc", "4", kIntegerMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetFixture f;
    MailWindowSettingsSheet& sheet = f.Open();
    f.ToPage(MailWindowSettingsSheet::kFoldPage);
    SetText(sheet, "TextMinCols", c.min);
    SetText(sheet, "TextMaxCols", c.max);
    SetText(sheet, "TextMarginCols", c.margin);
    // The prompt is created after the fields are filled, so its history starts with the attempt to
    // leave the page.
    ScriptedPrompt prompt;
    f.ToPage(MailWindowSettingsSheet::kMarksPage);
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, c.message);
    EXPECT_EQ(sheet.Tabs().currentIndex(), MailWindowSettingsSheet::kFoldPage);
    EXPECT_TRUE(sheet.Page(MailWindowSettingsSheet::kFoldPage)->isVisible());
    // A page counts as shown only when it really came to the front, and that decides later whether
    // its fields are stored.
    EXPECT_FALSE(sheet.Shown(MailWindowSettingsSheet::kMarksPage)) << "the refused page was never left";
    f.Ok();
    // One message came from the tab change and the second comes from OK, which checks the same
    // unchanged page again.
    EXPECT_EQ(prompt.History().size(), 2u) << "OK asks the page too";
    EXPECT_NE(sheet.result(), QDialog::Accepted);
  }
}

TEST(MailWindowSettingsSheet, TheFoldPageTakesItsNumbersAndTheLineBreakingCharacters) {
  SheetFixture f;
  MailWindowSettingsSheet& sheet = f.Open();
  f.ToPage(MailWindowSettingsSheet::kFoldPage);
  EXPECT_EQ(ChildNamed<QLineEdit>(sheet, "MesEditBadForBegin")->text(), QStringLiteral("、。"));
  // A leading blank is accepted and read over. Minimum and maximum may also be equal: 100 and 100
  // pass, so only a minimum above the maximum breaks the order.
  SetText(sheet, "TextMinCols", QStringLiteral(" 100"));
  SetText(sheet, "TextMaxCols", QStringLiteral("100"));
  SetText(sheet, "MesEditBadForEnd", QStringLiteral("「（"));
  f.Ok();
  ASSERT_EQ(sheet.result(), QDialog::Accepted);
  EXPECT_EQ(sheet.Copy().TextMinCols, 100);
  EXPECT_EQ(sheet.Copy().TextMaxCols, 100);
  EXPECT_EQ(sheet.BadForEnd(), u"「（");
  // 80 is the value a new data object has; the sheet was accepted, yet only its copy holds the
  // 100.
  EXPECT_EQ(f.data.TextMinCols, 80) << "the application's object is not the copy";
}

TEST(MailWindowSettingsSheet, InsertingUnreadAtTheEndAppendsItAndDisablesItsButton) {
  SheetFixture f;
  MailWindowSettingsSheet& sheet = f.Open();
  f.ToPage(MailWindowSettingsSheet::kMarksPage);
  auto* list = ChildNamed<QListWidget>(sheet, "MarkList");
  // Three marks are set by default, and the fourth line is the end marker, which stands for the
  // position after the last mark.
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->item(3)->text(), QStringLiteral("－リストの終わり－"));
  list->setCurrentRow(3);
  // Insertion goes in front of the selected line. With the end line selected this means appending,
  // so 1200 follows 100, 200 and 1000.
  ChildNamed<QPushButton>(sheet, "Insert1200")->click();
  EXPECT_EQ(sheet.Copy().Mark, (std::vector<uint32_t>{100, 200, 1000, 1200}));
  EXPECT_EQ(list->item(3)->text(), QStringLiteral("未読"));
  // A mark that is already in the list cannot be inserted a second time, which the disabled button
  // enforces.
  EXPECT_FALSE(ChildNamed<QPushButton>(sheet, "Insert1200")->isEnabled());
  list->setCurrentRow(0);
  ChildNamed<QPushButton>(sheet, "Insert1900")->click();
  EXPECT_EQ(sheet.Copy().Mark.front(), 1900u) << "inserted before the selected line";
  ChildNamed<QPushButton>(sheet, "DeleteAll")->click();
  EXPECT_TRUE(sheet.Copy().Mark.empty());
  EXPECT_FALSE(ChildNamed<QPushButton>(sheet, "DeleteAll")->isEnabled());
  // The default replaces the list with the three standard marks; neither 1200 nor 1900 comes back.
  ChildNamed<QPushButton>(sheet, "Default")->click();
  EXPECT_EQ(sheet.Copy().Mark, (std::vector<uint32_t>{100, 200, 1000}));
}

TEST(MailWindowSettingsSheet, DeletingEveryTitleItemAsksAndNoKeepsThePage) {
  SheetFixture f;
  // The list is cleaned on the way in: 9 is dropped and so is the repeated 1, leaving 1, 4 and 5.
  // With the end line that makes the four rows counted below.
  f.data.ArrayTII = {1, 9, 4, 1, 5};
  MailWindowSettingsSheet& sheet = f.Open();
  f.ToPage(MailWindowSettingsSheet::kTitlePage);
  auto* shown = ChildNamed<QListWidget>(sheet, "ShownList");
  ASSERT_EQ(shown->count(), 4) << "9 and the second 1 were cleaned away";
  EXPECT_EQ(shown->item(1)->text(), QStringLiteral("日時[14]"));
  shown->setCurrentRow(1);
  // The width is read from the front of the text, so "22x" counts as 22. It is stored under the
  // item's number and not its row: row 1 shows item 4, hence ArrayWidth[4].
  ChildNamed<QLineEdit>(sheet, "ItemWidth")->setText(QStringLiteral("22x"));
  EXPECT_EQ(sheet.Copy().ArrayWidth[4], 22u);
  EXPECT_EQ(shown->item(1)->text(), QStringLiteral("日時[22]"));
  // No range: a negative width is kept and shown as the number typed.
  ChildNamed<QLineEdit>(sheet, "ItemWidth")->setText(QStringLiteral("-5"));
  EXPECT_EQ(shown->item(1)->text(), QStringLiteral("日時[-5]"));
  // Moving away and back makes the edit load the width again, so this shows what was stored and
  // not what was left in the edit.
  shown->setCurrentRow(0);
  shown->setCurrentRow(1);
  EXPECT_EQ(ChildNamed<QLineEdit>(sheet, "ItemWidth")->text(), QStringLiteral("-5"));
  shown->setCurrentRow(0);
  // Row 0 is selected and each click removes the line there. The next item moves up into the
  // selection, so three clicks empty the list without choosing a line again.
  for (int i = 0; i < 3; ++i) ChildNamed<QPushButton>(sheet, "DeleteItem")->click();
  EXPECT_TRUE(sheet.Copy().ArrayTII.empty());
  // Every removed item returns to the available list, which now holds all six.
  EXPECT_EQ(ChildNamed<QListWidget>(sheet, "AvailableList")->count(), 6);

  ScriptedPrompt prompt;
  // The answer has to be set before OK, because the question is asked inside the click.
  prompt.Answer(false);
  f.Ok();
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kNoTitleItemQuestion);
  EXPECT_NE(sheet.result(), QDialog::Accepted);
  // Refusing the question counts like a failed check: the sheet stays open with the title page in
  // front, so an item can be put back.
  EXPECT_EQ(sheet.Tabs().currentIndex(), MailWindowSettingsSheet::kTitlePage);

  // The first available item goes in at the end line.
  shown->setCurrentRow(0);
  // Nothing is shown yet, so row 0 chosen above is the end line and the item becomes the only one.
  // Row 5 of the full available list is item 5.
  ChildNamed<QListWidget>(sheet, "AvailableList")->setCurrentRow(5);
  ChildNamed<QPushButton>(sheet, "InsertItem")->click();
  EXPECT_EQ(sheet.Copy().ArrayTII, (std::vector<uint32_t>{5}));
  prompt.Answer(true);
  f.Ok();
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST(MailWindowSettingsSheet, TheWheelUnitGivesTheSignAndLayoutControlsFollowTheirBoxes) {
  SheetFixture f;
  MailWindowSettingsSheet& sheet = f.Open();
  auto* hScroll = ChildNamed<QCheckBox>(sheet, "HScroll");
  // The click turns horizontal scrolling off. The automatic variant depends on it and so loses its
  // tick as well as being disabled.
  hScroll->click();
  EXPECT_FALSE(ChildNamed<QCheckBox>(sheet, "AutoHScroll")->isChecked());
  EXPECT_FALSE(ChildNamed<QCheckBox>(sheet, "AutoHScroll")->isEnabled());
  ChildNamed<QRadioButton>(sheet, "IconHorizontal1")->click();
  // The size label's access key leads to the edit shown (without a buddy
  // the label shows its "&Z" as it is).
  auto* sizeLabel = ChildNamed<QLabel>(sheet, "IconPaneSizeLabel");
  EXPECT_EQ(sizeLabel->text(), QStringLiteral("幅(&Z)\n(0=自動)"));
  EXPECT_EQ(sizeLabel->buddy(), ChildNamed<QLineEdit>(sheet, "CxFIList"));
  // isVisibleTo asks whether the control would appear if the sheet were shown, so the answer does
  // not depend on which page is in front.
  EXPECT_FALSE(ChildNamed<QLineEdit>(sheet, "CyFIList")->isVisibleTo(&sheet));
  EXPECT_TRUE(ChildNamed<QLineEdit>(sheet, "CxFIList")->isVisibleTo(&sheet));
  ChildNamed<QRadioButton>(sheet, "IconHorizontal0")->click();
  EXPECT_EQ(sizeLabel->text(), QStringLiteral("高さ(&Z)\n(0=自動)"));
  EXPECT_EQ(sizeLabel->buddy(), ChildNamed<QLineEdit>(sheet, "CyFIList"));
  ChildNamed<QRadioButton>(sheet, "IconHorizontal1")->click();

  f.ToPage(MailWindowSettingsSheet::kInputPage);
  SetText(sheet, "TextWheelSetting", QStringLiteral("5"));
  // The second unit makes the stored amount negative: 5 becomes -5 in the copy. The title's unit
  // is left alone, so its 7 stays positive.
  ChildNamed<QComboBox>(sheet, "TextWheelSettingUnit")->setCurrentIndex(1);
  // The unit lives in the sign, and a zero has none, so 0 cannot be stored and OK refuses it.
  SetText(sheet, "TitleWheelSetting", QStringLiteral("0"));
  ScriptedPrompt prompt;
  f.Ok();
  ASSERT_EQ(prompt.History().size(), 1u) << "a magnitude of 0 is refused";
  SetText(sheet, "TitleWheelSetting", QStringLiteral("7"));
  f.Ok();
  ASSERT_EQ(sheet.result(), QDialog::Accepted);
  EXPECT_EQ(sheet.Copy().TextWheelSetting, -5);
  EXPECT_EQ(sheet.Copy().TitleWheelSetting, 7);
  EXPECT_EQ(sheet.Copy().HScroll, 0);
  EXPECT_EQ(sheet.Copy().IconHorizontal, 1);
}

// The zoom edits and the wheel amounts stand under their headings, each
// after its label (the zoom values with "%" after them).
TEST(MailWindowSettingsSheet, TheZoomAndWheelEditsStandUnderTheirHeadings) {
  // Each case names a group box, its heading, and its edits with their labels in the same order;
  // an empty unit means that no unit label is expected.
  struct Case {
    const char* name;
    int page;
    const char* group;
    QString heading;
    std::vector<const char*> edits;
    QStringList labels;
    QString unit;
  };
  const Case kCases[] = {
      {"layout", MailWindowSettingsSheet::kLayoutPage, "TitleHeight", QStringLiteral("ウィンドウ上段(タイトル)の高さ"),
       {"ZoomInit", "ZoomTitle", "ZoomText"},
       {QStringLiteral("初期値(&Z)"), QStringLiteral("タイトルズーム時(&X)"), QStringLiteral("テキストズーム時(&Y)")},
       QStringLiteral("%")},
      {"input", MailWindowSettingsSheet::kInputPage, "WheelAmounts", QStringLiteral("ホイール操作時のスクロール量"),
       {"TitleWheelSetting", "TextWheelSetting"},
       {QStringLiteral("タイトル(&W)"), QStringLiteral("テキスト(&X)")},
       QString()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetFixture f;
    MailWindowSettingsSheet& sheet = f.Open();
    f.ToPage(c.page);
    // Controls a shown page makes are shown by a queued call.
    QCoreApplication::processEvents();
    auto* group = ChildNamed<QGroupBox>(sheet, c.group);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), c.heading);
    EXPECT_TRUE(group->isVisibleTo(&sheet));
    for (size_t i = 0; i < c.edits.size(); ++i) {
      const char* name = c.edits[i];
      // The search starts at the group and not at the sheet, so an edit standing somewhere else on
      // the page is not found.
      auto* edit = group->findChild<QLineEdit*>(QString::fromLatin1(name));
      ASSERT_NE(edit, nullptr) << name;
      QStringList labels;
      for (QLabel* label : group->findChildren<QLabel*>()) {
        // A label belongs to an edit when it is its buddy, which is also what makes the access key
        // in its text work. The comparison below wants exactly one such label for each edit.
        if (label->buddy() == edit) labels.push_back(label->text());
      }
      EXPECT_EQ(labels, QStringList{c.labels[static_cast<qsizetype>(i)]}) << name;
    }
    int units = 0;
    // Unit labels are counted over the whole group: three for the zoom edits, and none where the
    // case has no unit.
    for (QLabel* label : group->findChildren<QLabel*>()) units += !c.unit.isEmpty() && label->text() == c.unit ? 1 : 0;
    EXPECT_EQ(units, c.unit.isEmpty() ? 0 : static_cast<int>(c.edits.size()));
  }
}

TEST(MailWindowSettingsSheet, AModeSwitchOf300ShowsNoneAndIsSavedAs0OnlyWhenItsPageWasShown) {
  for (bool visit : {false, true}) {
    SCOPED_TRACE(visit ? "visited" : "not visited");
    SheetFixture f;
    // 300 matches none of the choices offered. Showing the page displays it as the "しない" button,
    // and storing that page then writes 0.
    f.data.ViewModeSwitch = 300;
    MailWindowSettingsSheet& sheet = f.Open();
    if (visit) {
      f.ToPage(MailWindowSettingsSheet::kMiscPage);
      EXPECT_TRUE(ChildNamed<QRadioButton>(sheet, "ViewModeSwitch2")->isChecked());
      EXPECT_EQ(ChildNamed<QRadioButton>(sheet, "ViewModeSwitch2")->text(), QStringLiteral("しない"));
    }
    f.Ok();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    // A page that was not shown stores nothing, so an odd value in the data passes through the
    // sheet unchanged unless the user opened its page.
    EXPECT_EQ(sheet.Copy().ViewModeSwitch, visit ? 0 : 300);
    EXPECT_FALSE(sheet.Shown(MailWindowSettingsSheet::kInputPage));
  }
}

TEST(MailWindowSettingsSheet, QuoteIndicatorsSplitAtEveryLineEnd) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::vector<std::u16string> indicators;
  };
  // CR LF counts as one line end and a single CR as one too, so "> ", "|" and "#" come out of the
  // second text. The last part needs no line end after it, and blanks inside a line are kept.
  const Case cases[] = {
      {"LF from the edit", u">\n》\n", {u">", u"》"}},
      {"CR LF and CR", u"> \r\n|\r#", {u"> ", u"|", u"#"}},
      {"empty lines dropped", u"\n\n>\n\r\n", {u">"}},
      {"nothing", u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitIndicators(c.text), c.indicators);
  }
  std::vector<std::u16string> indicators{u">"};
  // The dialog works on the vector it is given and writes the new list there when it is accepted.
  CIncludeIndicatorDialog dialog(indicators);
  auto* edit = ChildNamed<QPlainTextEdit>(dialog, "Indicators");
  EXPECT_EQ(edit->toPlainText(), QStringLiteral(">\n")) << "CR LF after each, as the edit shows it";
  edit->setPlainText(QStringLiteral(">\n》 \n"));
  dialog.accept();
  // The blank after the second mark survives, while the final line end adds no empty indicator.
  EXPECT_EQ(indicators, (std::vector<std::u16string>{u">", u"》 "}));
}

// The three files the sheet's OK writes, written as the command writes them.
void SaveTheThree(const std::filesystem::path& folder, const CTBrowserCustomizeData& data,
                  const CTBKCustomizeList& keys, const AppSettings& settings) {
  // The assertions stop at the first file that cannot be written, but they leave only this helper;
  // the test notices through its own comparison of the files.
  ASSERT_TRUE(data.Save(folder));
  ASSERT_TRUE(SaveBrowseKeys(folder, keys));
  ASSERT_TRUE(SaveSettings(settings, folder));
}

// The saved files stand on the disk with a 0 after their names. Their bytes are joined into one
// string, so a change in any of them makes two results differ.
std::string TheThree(const std::filesystem::path& folder) {
  return ReadFileBytes(folder / "BROWSE.DAT0") + ReadFileBytes(folder / "BROWSKEY.DAB0") +
         ReadFileBytes(folder / "SETTING.DAT0");
}

TEST(MailWindowSettingsSheet, CancelAfterEveryKindOfChangeLeavesTheThreeFiles) {
  TempDir dir;
  // The key classes are registered before a key map is made or saved.
  RegisterBrowseKeyClasses();
  CTBrowserCustomizeData data;
  std::unique_ptr<CTBKCustomizeList> keys = CTBKCustomizeList::MakeDefault();
  AppSettings settings;
  ResetSettings(settings);
  // The sheet is given a starting character that differs from the one typed later, so that the
  // change is noticed and reported through the hook.
  settings.MesEditBadForBegin = u"、";
  SaveTheThree(dir.Path(), data, *keys, settings);
  const std::string before = TheThree(dir.Path());

  ProgramSettingsSheets::Hooks hooks;
  // The hooks hand out pointers to the objects of this test, which therefore have to outlive the
  // sheets object made from them.
  hooks.customize = [&data] { return &data; };
  hooks.keys = [&keys] { return keys.get(); };
  hooks.dataFolder = dir.Path();
  int breakChanges = 0;
  hooks.breakCharactersChanged = [&breakChanges] { ++breakChanges; };
  ProgramSettingsSheets sheets(settings, hooks);
  // Cancel comes first because OK changes the shared data and keys. In this order the cancelled
  // run still starts from the state saved in "before".
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    WhenDialogNamed(QStringLiteral("mailWindowSheet"), [confirm](QWidget* widget) {
      auto& sheet = *static_cast<MailWindowSettingsSheet*>(widget);
      ChildNamed<QCheckBox>(sheet, "ShowTip")->click();
      sheet.Tabs().setCurrentIndex(MailWindowSettingsSheet::kFoldPage);
      // 300 has to be a valid maximum here: the fold page is checked on the next tab change and
      // would otherwise keep the sheet from going on.
      SetText(sheet, "TextMaxCols", QStringLiteral("300"));
      SetText(sheet, "MesEditBadForBegin", QStringLiteral("。"));
      sheet.Tabs().setCurrentIndex(MailWindowSettingsSheet::kMarksPage);
      ChildNamed<QPushButton>(sheet, "DeleteAll")->click();
      sheet.Tabs().setCurrentIndex(MailWindowSettingsSheet::kTitlePage);
      ChildNamed<QLineEdit>(sheet, "ItemWidth")->setText(QStringLiteral("3"));
      sheet.Tabs().setCurrentIndex(MailWindowSettingsSheet::kInputPage);
      ChildNamed<QCheckBox>(sheet, "DisableIME")->click();
      sheet.Tabs().setCurrentIndex(MailWindowSettingsSheet::kKeysPage);
      auto* keyList = ChildNamed<QListWidget>(sheet, "KeyList");
      // The F7 line must exist in the list, since front() is taken without a check.
      keyList->setCurrentItem(keyList->findItems(QStringLiteral("F7"), Qt::MatchExactly).front());
      ChildNamed<QListWidget>(sheet, "CommandList")->setCurrentRow(11);
      ChildNamed<QPushButton>(sheet, "Assign")->click();
      sheet.Tabs().setCurrentIndex(MailWindowSettingsSheet::kMiscPage);
      ChildNamed<QCheckBox>(sheet, "ClearUnRead")->click();
      ChildNamed<QPushButton>(sheet, confirm ? "1" : "2")->click();
    });
    // The call runs the handler above and returns once the sheet has been closed, with true for
    // OK.
    const bool accepted = sheets.Show(SettingsSheet::kMailWindow, false);
    EXPECT_EQ(accepted, confirm);
    // Written whatever the answer: a cancelled sheet changed nothing to write.
    SaveTheThree(dir.Path(), data, *keys, settings);
    if (confirm) {
      EXPECT_NE(TheThree(dir.Path()), before);
      EXPECT_EQ(data.TextMaxCols, 300);
      EXPECT_TRUE(data.Mark.empty());
      EXPECT_EQ(data.ClearUnRead, 0);
      EXPECT_EQ(settings.IMEControl, 0);
      EXPECT_EQ(settings.MesEditBadForBegin, u"。");
      // The callback runs once for the accepted sheet. The cancelled run before it added nothing,
      // although the same characters had been typed there.
      EXPECT_EQ(breakChanges, 1);
      // 118 is the virtual-key code of F7.
      EXPECT_NE(keys->FindKeyBinding(0, 118), nullptr) << "F7 bound";
    } else {
      EXPECT_EQ(TheThree(dir.Path()), before);
      EXPECT_EQ(breakChanges, 0);
    }
  }
}

// The sheet's pages are taller than a small screen: shown as the program
// shows it, the sheet lies wholly on the screen and its OK button with it,
// on every page.
TEST(MailWindowSettingsSheet, OpensWhollyOnASmallScreenWithItsButtonsOnIt) {
  // The returned object keeps the fitting in force for as long as it lives. Declared before the
  // fixture, it is destroyed after the sheet and covers the sheet's whole life.
  const std::unique_ptr<QObject> fitting(KeepWindowsOnScreen(*qobject_cast<QApplication*>(QCoreApplication::instance())));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // On a taller screen the test would pass without any fitting, so it stops here when that premise
  // does not hold.
  ASSERT_LT(area.height(), 806) << "the offscreen screen is meant to be smaller than the sheet's pages";
  SheetFixture f;
  MailWindowSettingsSheet& sheet = f.Open();
  ASSERT_TRUE(WaitUntil([&] { return sheet.isVisible(); }));
  for (int page = 0; page < sheet.PageCount(); ++page) {
    SCOPED_TRACE(page);
    f.ToPage(page);
    // The frame geometry includes the window's title bar and borders, which have to be on the
    // screen as well. The height is printed because it is what usually exceeds the area.
    EXPECT_TRUE(area.contains(sheet.frameGeometry())) << sheet.height();
    auto* ok = ChildNamed<QPushButton>(sheet, "1");
    // The button's position is relative to its parent, so it is mapped to screen coordinates
    // before it is compared with the screen area.
    EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
  }
}

// The colour check of the first run opens the sheet before the commands
// exist: what its OK changed reaches the mail windows at once and is
// written; a BROWSE.DAT that cannot be written is told.
TEST(MailWindowSettingsSheet, FromTheFirstRunsColourCheckTheWindowsFollowAtOnce) {
  struct Case {
    const char* name;
    bool writable;
  };
  const Case kCases[] = {{"written", true}, {"not written", false}};
  RegisterBrowseKeyClasses();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A plain file is used as the data folder in the second case. Nothing can be created below it,
    // so saving fails on any system and with any rights.
    WriteFileBytes(dir / "file", "x");
    CTBrowserCustomizeData data;
    std::unique_ptr<CTBKCustomizeList> keys = CTBKCustomizeList::MakeDefault();
    AppSettings settings;
    ResetSettings(settings);
    // These three settings are shared by the whole process and the sheet's OK changes them. They
    // are kept here and put back at the end of each round for the tests that follow.
    const MailWindowSettings saved = CurrentMailWindowSettings();
    const ReadingPaneSettings savedPane = CurrentReadingPaneSettings();
    const MailDisplaySettings savedDisplay = CurrentMailDisplaySettings();
    // The installed object is local to this round, so the previous one has to be installed again
    // before the round ends and the pointer goes stale.
    CTBrowserCustomizeData* previous = InstallBrowserCustomize(&data);
    ASSERT_TRUE(CurrentMailWindowSettings().showTip);
    ProgramSettingsSheets::Hooks hooks;
    hooks.customize = [&data] { return &data; };
    hooks.keys = [&keys] { return keys.get(); };
    hooks.dataFolder = c.writable ? dir.Path() : dir / "file";
    ProgramSettingsSheets sheets(settings, hooks);
    ScriptedPrompt prompt;
    WhenDialogNamed(QStringLiteral("526"), [](QWidget* dialog) {
      // The inner handler is set from within the outer one, right before the click that opens the
      // second dialog. The mail-window sheet is closed first, and only then does the outer dialog
      // get its own OK.
      WhenDialogNamed(QStringLiteral("mailWindowSheet"), [](QWidget* widget) {
        auto& sheet = *static_cast<MailWindowSettingsSheet*>(widget);
        sheet.Tabs().setCurrentIndex(MailWindowSettingsSheet::kLayoutPage);
        ChildNamed<QCheckBox>(sheet, "ShowTip")->click();
        ChildNamed<QPushButton>(sheet, "1")->click();
      });
      ChildNamed<QPushButton>(*dialog, "CheckMailWindow")->click();
      ChildNamed<QPushButton>(*dialog, "1")->click();
    });
    (void)sheets.Show(SettingsSheet::kColourCheck, false);
    // The tip was on before the sheet opened. It is off now even in the case where the file could
    // not be written, so the windows do not depend on the save.
    EXPECT_FALSE(CurrentMailWindowSettings().showTip) << "no restart needed";
    EXPECT_EQ(std::filesystem::exists(dir / "BROWSE.DAT0"), c.writable);
    std::vector<std::u16string> told;
    for (const ScriptedPrompt::Asked& asked : prompt.History()) told.push_back(asked.text);
    // Other messages may come along when the folder cannot be written, so the BROWSE.DAT message
    // is searched for and not expected at a fixed place.
    const bool browseTold = std::find(told.begin(), told.end(), u"BROWSE.DAT を保存できませんでした。") != told.end();
    EXPECT_EQ(browseTold, !c.writable);
    // A round that could write everything must not show any message at all.
    EXPECT_EQ(told.empty(), c.writable);
    (void)InstallBrowserCustomize(previous);
    SetMailWindowSettings(saved);
    SetReadingPaneSettings(savedPane);
    SetMailDisplaySettings(savedDisplay);
  }
}

}  // namespace
}  // namespace taruvo::test
