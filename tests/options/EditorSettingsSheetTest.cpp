// The editor settings sheet offscreen: the pages
// refuse what they must, the settings go in and come back converted, and
// the key page's assignments, order and removals reach the key map and
// EDITKEY.DAB.
#include "options/editor/EditorSettingsSheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <cstdlib>

#include "appcore/settings/SettingsFile.h"
#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditCommandCodes.h"
#include "editor/EditorSettingsPages.h"
#include "editor/ui/CTECFormDialog.h"
#include "editor/ui/CTECInputDialog.h"
#include "editor/ui/CTECKeyDialog.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/CFontPool.h"
#include "options/fonts/CFontColorDialog.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/TabPageKeysCheck.h"
#include "ui/reading/CLowerView.h"

namespace taruvo {
namespace {

// Tests here open a sheet over the fixture's settings and default key map, find controls by their
// numeric object names and change them as a user would. What was entered reaches the fixture
// through StorePages or accept, and a refusal shows up as a false result, a tab that stays put and
// an entry in the prompt's history. The sheet refers to the fixture's objects, so the fixture is
// declared before it in every test and outlives it. Starting values belong between the two
// constructions, because the pages show what the settings held when the sheet was made.
struct EditorSheetFixture {
  AppSettings settings;
  std::unique_ptr<CTediKeyCustomizeList> keys = CTediKeyCustomizeList::MakeDefault();
  test::ScriptedPrompt prompt;
  // Tests start from the reset values and then override single fields, so a test that depends on a
  // particular starting value has to set it itself.
  EditorSheetFixture() { ResetSettings(settings); }
  // The object name is the decimal text of the id, so id 1568 looks for a child named "1568"
  // anywhere below the page. Most callers use the pointer at once, which makes it a precondition
  // that the page has such a child and that its class is T or derived from T; findChild gives null
  // otherwise.
  template <class T>
  static T* Control(QWidget* page, int id) {
    return page->findChild<T*>(QString::number(id));
  }
};

// Ctrl+Tab turns the pages forward and Ctrl+Shift+Tab back, with the focus
// on the sheet's own buttons as when it opens.
TEST(EditorSettingsSheetTest, CtrlTabTurnsThePagesWhereverTheFocusIs) {
  EditorSheetFixture f;
  EditorSettingsSheet sheet(f.settings, *f.keys);
  sheet.show();
  auto* tabs = sheet.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // The button handed over is the first push button found in the sheet, the place where the focus
  // starts for the check.
  test::ExpectCtrlTabTurnsThePages(*tabs, sheet.findChild<QPushButton*>());
}

// Every row fills in the same four controls on two pages and then stores. Filling all four keeps a
// row independent of the default values, so the outcome follows from the row alone.
TEST(EditorSettingsSheetTest, ThePagesRefuseWhatTheyMust) {
  struct Case {
    const char* name;
    const char* columns;
    const char* margin;
    bool autoSave;
    const char* interval;
    std::u16string message;  // empty: taken
  };
  // 78 with 0 is taken, while 72 with 8, which add up to 80, is refused with the message about the
  // pair. The last two rows differ in the autosave box alone: an interval of 4 is refused with the
  // box ticked and taken with it clear.
  const Case cases[] = {
      {"78 and 0", "78", "0", true, "5", u""},
      {"72 and 8", "72", "8", true, "5", std::u16string(kColumnsAndMarginMessage)},
      {"31 columns", "31", "0", true, "5", RangeMessage(32, 78)},
      {"not a number", "abc", "0", true, "5", std::u16string(kIntegerMessage)},
      {"interval 4 with autosave", "72", "2", true, "4", std::u16string(kAutoSaveIntervalMessage)},
      {"interval 4 without autosave", "72", "2", false, "4", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each row keeps the prompt history and the stored settings of one row from
    // being counted in the next.
    EditorSheetFixture f;
    EditorSettingsSheet sheet(f.settings, *f.keys);
    EditorSheetFixture::Control<QLineEdit>(sheet.FormPage(), 1568)->setText(QString::fromUtf8(c.columns));
    EditorSheetFixture::Control<QLineEdit>(sheet.FormPage(), 1245)->setText(QString::fromUtf8(c.margin));
    EditorSheetFixture::Control<QCheckBox>(sheet.InputPage(), 1264)->setChecked(c.autoSave);
    EditorSheetFixture::Control<QLineEdit>(sheet.InputPage(), 1689)->setText(QString::fromUtf8(c.interval));
    bool breakCharacters = false;
    // StorePages reports a refusal as false, so the expected result is true exactly for the rows
    // that have no message.
    EXPECT_EQ(sheet.StorePages(breakCharacters), c.message.empty());
    if (c.message.empty()) {
      EXPECT_TRUE(f.prompt.History().empty());
      // The typed number is stored as it stands; the row with the autosave off expects 4, although
      // the same 4 would be refused with it on.
      EXPECT_EQ(f.settings.MesEditAutoBackupDuration, std::atoi(c.interval)) << "kept with the autosave off too";
    } else {
      // One wrong page must ask once, not once per page checked. The assertion also guards the
      // index on the next line.
      ASSERT_EQ(f.prompt.History().size(), 1u);
      EXPECT_EQ(f.prompt.History()[0].text, c.message);
    }
  }
}

// A page is checked when it is left, not only at OK: one that refuses stays
// in front with its message, and one that is right lets the tab go.
TEST(EditorSettingsSheetTest, LeavingAPageChecksIt) {
  EditorSheetFixture f;
  EditorSettingsSheet sheet(f.settings, *f.keys);
  // The form page is put in front before the sheet is shown, so that it is the page being left by
  // the first tab change below.
  sheet.SetActivePage(EditorSettingsSheet::kFormPage);
  sheet.show();
  auto* tabs = sheet.findChild<QTabWidget*>();
  EditorSheetFixture::Control<QLineEdit>(sheet.FormPage(), 1568)->setText(QStringLiteral("31"));
  // The check runs inside setCurrentIndex: when the call returns, the message has been given and
  // the form page is current again. 31 is one below the lower limit of 32.
  tabs->setCurrentIndex(EditorSettingsSheet::kViewPage);
  EXPECT_EQ(tabs->currentIndex(), EditorSettingsSheet::kFormPage);
  ASSERT_EQ(f.prompt.History().size(), 1u);
  EXPECT_EQ(f.prompt.History()[0].text, RangeMessage(32, 78));
  EditorSheetFixture::Control<QLineEdit>(sheet.FormPage(), 1568)->setText(QStringLiteral("72"));
  tabs->setCurrentIndex(EditorSettingsSheet::kInputPage);
  EXPECT_EQ(tabs->currentIndex(), EditorSettingsSheet::kInputPage);
  // Still one message, the one from the first attempt: leaving a page that is right asks nothing.
  EXPECT_EQ(f.prompt.History().size(), 1u);
  // The interval of 4 is wrong only while the autosave is on, so the box has to be ticked for the
  // input page to refuse.
  EditorSheetFixture::Control<QCheckBox>(sheet.InputPage(), 1264)->setChecked(true);
  EditorSheetFixture::Control<QLineEdit>(sheet.InputPage(), 1689)->setText(QStringLiteral("4"));
  tabs->setCurrentIndex(EditorSettingsSheet::kKeysPage);
  EXPECT_EQ(tabs->currentIndex(), EditorSettingsSheet::kInputPage);
  ASSERT_EQ(f.prompt.History().size(), 2u);
  EXPECT_EQ(f.prompt.History()[1].text, kAutoSaveIntervalMessage);
}

// The two character edits of 整形 show "ＭＳ ゴシック" at 10 points.
TEST(EditorSettingsSheetTest, TheFormPagesCharacterEditsShowTheGothicFont) {
  EditorSheetFixture f;
  EditorSettingsSheet sheet(f.settings, *f.keys);
  // The size is given in tenths of a point, so 100 stands for the 10.0 points expected below. The
  // edits are compared with the pooled font because the family really used may be a substitute for
  // the face asked for.
  const QFont* pooled = CLowerView::SharedFontPool().GetFont(CFontSpecifier(u"ＭＳ ゴシック", 100, false, false));
  ASSERT_NE(pooled, nullptr);
  for (int id : {1248, 1249}) {
    SCOPED_TRACE(id);
    const QFont font = EditorSheetFixture::Control<QLineEdit>(sheet.FormPage(), id)->font();
    EXPECT_EQ(font.family(), pooled->family());
    EXPECT_EQ(font.pointSizeF(), pooled->pointSizeF());
    EXPECT_EQ(font.pointSizeF(), 10.0);
  }
  // This gives back the font taken with GetFont above. It comes after the loop because the
  // comparisons still read the pooled font.
  CLowerView::SharedFontPool().ReleaseFont(pooled);
}

// The first half checks the way from settings to controls, the second half the way back. The
// starting values are chosen so that each needs converting: a negative wheel amount, a tab value
// other than 0 or 1, and two bits set in one field.
TEST(EditorSettingsSheetTest, SettingsGoInAndComeBackConverted) {
  EditorSheetFixture f;
  // The sign carries the unit: -25 appears as the amount 25 with the percent-of-page unit, and
  // further down 3 with the first unit is stored as plain 3.
  f.settings.MesEditWheelSetting = -25;
  f.settings.MesEditTab = 7;
  f.settings.MesEditCheck2 = 4 | 1;
  EditorSettingsSheet sheet(f.settings, *f.keys);
  EXPECT_EQ(EditorSheetFixture::Control<QLineEdit>(sheet.InputPage(), 1719)->text(), QStringLiteral("25"));
  EXPECT_EQ(EditorSheetFixture::Control<QComboBox>(sheet.InputPage(), 1720)->currentText(),
            QStringLiteral("％（ページ行数の）"));
  EXPECT_TRUE(EditorSheetFixture::Control<QAbstractButton>(sheet.InputPage(), 1573)->isChecked());
  // The interval follows the autosave box.
  auto* interval = EditorSheetFixture::Control<QLineEdit>(sheet.InputPage(), 1689);
  EXPECT_TRUE(interval->isEnabled());
  // Clearing the box must disable the interval at once, without a store or a page change.
  EditorSheetFixture::Control<QCheckBox>(sheet.InputPage(), 1264)->setChecked(false);
  EXPECT_FALSE(interval->isEnabled());

  EditorSheetFixture::Control<QLineEdit>(sheet.InputPage(), 1719)->setText(QStringLiteral("3"));
  EditorSheetFixture::Control<QComboBox>(sheet.InputPage(), 1720)->setCurrentIndex(0);
  EditorSheetFixture::Control<QAbstractButton>(sheet.InputPage(), 1572)->setChecked(true);
  EditorSheetFixture::Control<QLineEdit>(sheet.FormPage(), 1248)->setText(QStringLiteral("。、"));
  // This is an output of StorePages: it turns true because the edit with id 1248 now holds other
  // characters than the settings did.
  bool breakCharacters = false;
  ASSERT_TRUE(sheet.StorePages(breakCharacters));
  EXPECT_EQ(f.settings.MesEditWheelSetting, 3);
  // The 7 put in at the start comes back as 1, although the test does not set a tab value of its
  // own.
  EXPECT_EQ(f.settings.MesEditTab, 1);
  // Of the starting value 5 only bit 4 is left. Bit 1 follows the choice made on the page, and the
  // other bit has to survive the store.
  EXPECT_EQ(f.settings.MesEditCheck2, 4);
  EXPECT_TRUE(breakCharacters);
  EXPECT_EQ(f.settings.MesEditBadForBegin, u"。、");
}

TEST(EditorSettingsSheetTest, KeyAssignmentsReachTheKeyMapAndEditKeyDab) {
  EditorSheetFixture f;
  test::TempDir dir;
  EditorSettingsSheet sheet(f.settings, *f.keys);
  QWidget* page = sheet.KeyPage();
  auto* keyList = EditorSheetFixture::Control<QListWidget>(page, 842);
  auto* bound = EditorSheetFixture::Control<QListWidget>(page, 1005);
  auto* commands = EditorSheetFixture::Control<QListWidget>(page, 1006);
  auto* all = EditorSheetFixture::Control<QListWidget>(page, 1011);
  auto* assign = EditorSheetFixture::Control<QPushButton>(page, 847);
  // The default map brings bindings of its own, so the counts below are taken relative to this
  // number and hold when the defaults change.
  const int rowsBefore = bound->count();
  EXPECT_FALSE(assign->isEnabled());

  const auto& keys = KeyPageModel::Keys();
  const auto& codes = KeyPageModel::CommandCodes();
  // A row of the key list has the same index as the entry in KeyPageModel::Keys(), so the row is
  // looked up by key code 0x74, F5, and not written as a number. The command rows below follow
  // CommandCodes() in the same way.
  const int f5 = static_cast<int>(std::find_if(keys.begin(), keys.end(), [](const auto& k) { return k.code == 0x74; }) -
                                  keys.begin());
  const int reserve = static_cast<int>(std::find(codes.begin(), codes.end(), editcmd::kReserve) - codes.begin());
  const int undo = static_cast<int>(std::find(codes.begin(), codes.end(), editcmd::kUndo) - codes.begin());
  keyList->setCurrentRow(f5);
  // This is the Shift box, and the key shown is made of the list row and the box together. It has
  // to be set before assigning, otherwise the commands would go to plain F5.
  EditorSheetFixture::Control<QCheckBox>(page, 1002)->setChecked(true);
  EXPECT_EQ(EditorSheetFixture::Control<QWidget>(page, 1015)->property("text").toString(), QStringLiteral("Shift+F5"));
  all->setCurrentRow(reserve);
  assign->click();
  all->setCurrentRow(undo);
  // A second command for the same key is added behind the first. The bound list therefore grows by
  // one row while the command list holds two, reserve at 0 and undo at 1.
  assign->click();
  EXPECT_EQ(bound->count(), rowsBefore + 1);
  EXPECT_EQ(bound->currentItem()->text(), QStringLiteral("Shift+F5"));
  ASSERT_EQ(commands->count(), 2);
  // The command just added is the selected one, which is what makes the following click on the up
  // button move undo and not reserve.
  EXPECT_EQ(commands->currentRow(), 1);
  EditorSheetFixture::Control<QPushButton>(page, 151)->click();  // up
  EXPECT_EQ(commands->item(0)->text(), QString::fromStdU16String(KeyPageModel::CommandLabel(editcmd::kUndo)));

  bool breakCharacters = false;
  // The store has to come before the save: SaveEditKeyMap writes the fixture's key map, and that
  // map receives the page's assignments from StorePages.
  ASSERT_TRUE(sheet.StorePages(breakCharacters));
  ASSERT_TRUE(SaveEditKeyMap(dir.Path(), *f.keys));
  // Loading into a new map shows that both the binding and the changed order of its commands went
  // through the file.
  const auto saved = LoadEditKeyMap(dir.Path());
  ASSERT_NE(saved->FindBinding(kKeyShift, 0x74), nullptr);
  EXPECT_EQ(saved->FindBinding(kKeyShift, 0x74)->m_commands,
            (std::vector<uint16_t>{editcmd::kUndo, editcmd::kReserve}));

  // The row is chosen anew before each removal, so the test does not depend on which line is
  // selected after one. Removing the second and last command also takes the key out of the bound
  // list.
  commands->setCurrentRow(0);
  EditorSheetFixture::Control<QPushButton>(page, 379)->click();
  commands->setCurrentRow(0);
  EditorSheetFixture::Control<QPushButton>(page, 379)->click();
  EXPECT_EQ(bound->count(), rowsBefore);
  EXPECT_EQ(commands->count(), 0);
  ASSERT_TRUE(sheet.StorePages(breakCharacters));
  // The first store had put this binding into the map, so a null here shows that a later store
  // takes removed bindings out as well.
  EXPECT_EQ(f.keys->FindBinding(kKeyShift, 0x74), nullptr);
}

// A list reached by Tab (or its label's access key) shows a cursor on its
// first line without selecting it: that line is no choice, so no key is
// shown, 割当 stays grey and a click on it binds nothing.
TEST(EditorSettingsSheetTest, TheKeyPageGoesBySelectedLinesNotTheCursor) {
  EditorSheetFixture f;
  EditorSettingsSheet sheet(f.settings, *f.keys);
  QWidget* page = sheet.KeyPage();
  // The focus event is sent straight to the list, so no active window is needed. Qt then moves the
  // cursor to the first line without selecting it, provided the list has no current line yet. A
  // failed assertion leaves only this lambda, not the test around it.
  const auto tabInto = [](QListWidget* list) {
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(list, &focusIn);
    ASSERT_EQ(list->currentRow(), 0);
    ASSERT_TRUE(list->selectedItems().isEmpty());
  };
  auto* keyList = EditorSheetFixture::Control<QListWidget>(page, 842);
  auto* bound = EditorSheetFixture::Control<QListWidget>(page, 1005);
  auto* commands = EditorSheetFixture::Control<QListWidget>(page, 1006);
  auto* all = EditorSheetFixture::Control<QListWidget>(page, 1011);
  auto* assign = EditorSheetFixture::Control<QPushButton>(page, 847);
  auto* current = EditorSheetFixture::Control<QWidget>(page, 1015);

  tabInto(keyList);
  EXPECT_EQ(current->property("text").toString(), QString());
  EXPECT_TRUE(commands->count() == 0);
  EXPECT_EQ(bound->selectedItems().size(), 0);

  // A key really chosen, then Tab into the command list: still nothing to bind.
  const auto& keys = KeyPageModel::Keys();
  const int f5 = static_cast<int>(std::find_if(keys.begin(), keys.end(), [](const auto& k) { return k.code == 0x74; }) -
                                  keys.begin());
  keyList->setCurrentRow(f5);
  EditorSheetFixture::Control<QCheckBox>(page, 1002)->setChecked(true);
  ASSERT_EQ(current->property("text").toString(), QStringLiteral("Shift+F5"));
  tabInto(all);
  EXPECT_FALSE(assign->isEnabled());
  // A click on a disabled button does nothing in Qt, so the command list has to stay empty.
  assign->click();
  EXPECT_EQ(commands->count(), 0);
  EXPECT_EQ(f.keys->FindBinding(kKeyShift, 0x74), nullptr);

  // Two commands bound; Tab into their list: 削除 and 下へ stay grey.
  all->setCurrentRow(0);
  assign->click();
  all->setCurrentRow(1);
  assign->click();
  ASSERT_EQ(commands->count(), 2);
  // clearSelection leaves the cursor where it was. Setting the row to -1 removes the cursor too,
  // which tabInto needs, since Qt places it on the first line only when there is none.
  commands->clearSelection();
  commands->setCurrentRow(-1);
  tabInto(commands);
  EXPECT_FALSE(EditorSheetFixture::Control<QPushButton>(page, 379)->isEnabled());
  // With two commands in the list, the line under the cursor could move down if the page went by
  // the cursor, so the grey button proves that the selection counts.
  EXPECT_FALSE(EditorSheetFixture::Control<QPushButton>(page, 152)->isEnabled());

  // Tab into the bound keys with none selected: the key stays Shift+F5.
  bound->clearSelection();
  bound->setCurrentRow(-1);
  tabInto(bound);
  EXPECT_EQ(current->property("text").toString(), QStringLiteral("Shift+F5"));
}

}  // namespace
}  // namespace taruvo

namespace taruvo {
namespace {

// Both ways of closing run on the same edit. Until then the typed spacing lives in the sheet's
// copy, and the application's value is read only after the sheet has closed.
TEST(EditorSettingsSheetTest, TheFontPageEditsACopyThatOnlyOkTakes) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    EditorSheetFixture f;
    f.settings.MesEditSpacing = 0.5;
    EditorSettingsSheet sheet(f.settings, *f.keys);
    sheet.SetActivePage(EditorSettingsSheet::kFontPage);
    sheet.show();
    CFontColorDialog& page = *sheet.FontPage();
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.findChild<QListWidget*>(QStringLiteral("Target"))->count(), 5);
    auto* spacing = page.findChild<QLineEdit*>(QStringLiteral("Spacing"));
    EXPECT_EQ(spacing->text(), QStringLiteral("0.50"));
    // setText emits no textEdited signal, so clear and insert stand in for typing here.
    spacing->clear();
    spacing->insert(QStringLiteral("2"));
    if (confirm) {
      sheet.accept();
    } else {
      sheet.reject();
    }
    EXPECT_DOUBLE_EQ(f.settings.MesEditSpacing, confirm ? 2.0 : 0.5);
  }
}

}  // namespace
}  // namespace taruvo
