// The general option sheet offscreen: OK writes exactly the expected keys
// (pages never shown hand back what they were given) and, once the command
// asks, FOLDERS.DAB;
// Cancel writes nothing; Clickable keeps only the page's two flags; thread
// counts and recovery generations out of range are refused; the folder
// page over several targets; the start-up password stored as a hash only;
// the default-mailer button; the tree-view dialog's states.
#include "options/other/OtherSettingsSheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "appcore/customize/CDefaultFolderData.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "appcore/settings/StartPassword.h"
#include "foundation/settings/GenerationFiles.h"
#include "options/controlcenter/CEnableTreeDialog.h"
#include "options/other/CFolderOptionDialog.h"
#include "options/other/COptionRecoverPointDialog.h"
#include "options/ProgramSettingsSheets.h"
#include "platform/text/WideText.h"
#include "tests/options/SettingsDiff.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "transfer/ui/CChangePasswordDialog.h"

namespace taruvo::test {
namespace {

// Finds a descendant of the wanted control type by its object name. A miss is recorded as a
// failure that does not end the test, and null comes back. Most callers dereference the result at
// once, so both the name and the type have to match.
template <class Control>
Control* OtherNamed(const QWidget& parent, const QString& name) {
  auto* control = parent.findChild<Control*>(name);
  EXPECT_NE(control, nullptr) << name.toStdString();
  return control;
}

// Holds what one sheet needs for its lifetime. The hooks capture `this`, and `sheet` is declared
// last, so it is destroyed before the settings, folders and flags around it.
struct OtherFixture {
  TempDir dir;
  AppSettings settings;
  // The folder reported for a target that has none of its own; later checks read "/data" as "not
  // changed".
  CDefaultFolderData folders{u"/data"};
  int mailerDialogs = 0;
  bool isDefault = false;
  std::unique_ptr<OtherSettingsSheet> sheet;

  OtherFixture() { ResetSettings(settings); }
  // The first hook answers whether the program is the default mailer. The second stands in for the
  // dialog: it counts the call and flips the flag, so a later query gives the new answer.
  COptionOtherOtherDialog::Hooks Hooks() {
    return {[this] { return isDefault; }, [this](QWidget*) {
              ++mailerDialogs;
              isDefault = true;
            }};
  }
  // Builds a fresh sheet from the current settings and folders, so a second call shows what the
  // first one stored. It destroys the previous sheet, and references or control pointers taken
  // from that one must not be used afterwards.
  OtherSettingsSheet& Open() {
    sheet = std::make_unique<OtherSettingsSheet>(settings, folders, Hooks());
    // show() returns at once, unlike a modal run, so the test can go on to drive the controls
    // itself.
    sheet->show();
    return *sheet;
  }
  // Goes through the tab bar as a user would, so the sheet may refuse the change when the page
  // being left holds a bad value.
  void ToPage(int page) { sheet->Tabs().setCurrentIndex(page); }
  // The button is found by its object name: "1" is OK, and "2" is Cancel.
  void Ok() { OtherNamed<QPushButton>(*sheet, QStringLiteral("1"))->click(); }
  // OK, and the values back as the program takes them.
  bool OkAndTake() {
    Ok();
    // A refused OK leaves settings and folders as they were; callers wrap this in ASSERT_TRUE so
    // they never compare values that were not taken.
    if (sheet->result() != QDialog::Accepted) return false;
    sheet->TakeValues(settings, folders);
    return true;
  }
};

TEST(OtherSettingsSheet, OkWritesTheExpectedKeysAndTheFoldersAndCancelWritesNothing) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    OtherFixture f;
    // The first save gives the byte-for-byte reference that the Cancel pass compares its second
    // save with.
    ASSERT_TRUE(SaveSettings(f.settings, f.dir.Path()));
    const std::string beforeFile = ReadFileBytes(f.dir / "SETTING.DAT0");
    const auto before = SettingsLines(f.settings, f.dir.Path());
    ProgramSettingsSheets::Hooks hooks;
    hooks.dataFolder = f.dir.Path();
    // Hands out the fixture's own object, not a copy, so the test can see in f.folders whether
    // Cancel let a change through.
    hooks.folders = [&f] { return &f.folders; };
    ProgramSettingsSheets sheets(f.settings, hooks);
    // Has to be registered before Show, which returns only after the dialog has been closed by the
    // click on "1" or "2" at the end of this callback.
    WhenDialogNamed(QStringLiteral("otherSettingsSheet"), [confirm](QWidget* widget) {
      auto& sheet = *static_cast<OtherSettingsSheet*>(widget);
      OtherNamed<QLineEdit>(sheet, QStringLiteral("MaxWindows"))->setText(QStringLiteral("12"));
      sheet.Tabs().setCurrentIndex(OtherSettingsSheet::kFolderPage);
      // Only target 2 is selected, so the path typed next belongs to it alone; target 1 is checked
      // later as the untouched neighbour.
      OtherNamed<QListWidget>(sheet, QStringLiteral("targets"))->item(2)->setSelected(true);
      OtherNamed<QLineEdit>(sheet, QString::number(CFolderOptionDialog::kFolderEditId))->setText(QStringLiteral("/tmp/stx"));
      sheet.Tabs().setCurrentIndex(OtherSettingsSheet::kConfirmPage);
      OtherNamed<QCheckBox>(sheet, QStringLiteral("FileOpenWarning"))->click();
      sheet.Tabs().setCurrentIndex(OtherSettingsSheet::kOtherPage);
      OtherNamed<QLineEdit>(sheet, QStringLiteral("SearchThreads"))->setText(QStringLiteral("2"));
      OtherNamed<QComboBox>(sheet, QStringLiteral("SetDefaultMailerOnStartup"))->setCurrentIndex(2);
      OtherNamed<QPushButton>(sheet, QString::fromLatin1(confirm ? "1" : "2"))->click();
    });
    EXPECT_EQ(sheets.Show(SettingsSheet::kOtherSettings, false), confirm);
    // The command writes SETTING.DAT, then has the sheet write its file.
    if (confirm) sheets.WriteSheetFiles(SettingsSheet::kOtherSettings);
    const auto after = SettingsLines(f.settings, f.dir.Path());
    if (confirm) {
      // Clickable: the default 255 keeps only the page's two flags.
      EXPECT_EQ(ChangedKeys(before, after), (std::set<std::string>{"MaxWindows", "FileOpenWarning", "SearchThreads",
                                                                    "SetDefaultMailerOnStartup", "Clickable"}));
      // 12 is 4 for URLs plus 8 for addresses, what is left of 255 when the other bits go. This
      // callback never turns to the hyperlink page, so the trimming does not depend on visiting
      // it.
      EXPECT_EQ(f.settings.Clickable, 12);
      // Reads the folders back from disk, so the check covers the written file and not just the
      // object in memory.
      const std::unique_ptr<CDefaultFolderData> saved = LoadDefaultFolders(f.dir.Path());
      EXPECT_EQ(saved->GetFolder(2), u"/tmp/stx");
      EXPECT_EQ(saved->GetFolder(1), u"/data");
    } else {
      EXPECT_TRUE(ChangedKeys(before, after).empty());
      // Saving again after Cancel must give the same bytes as the save before the dialog, which
      // also covers anything the key comparison might not show.
      ASSERT_TRUE(SaveSettings(f.settings, f.dir.Path()));
      EXPECT_EQ(ReadFileBytes(f.dir / "SETTING.DAT0"), beforeFile);
      EXPECT_FALSE(std::filesystem::exists(f.dir / "FOLDERS.DAB"));
      // The path typed on the folder page before Cancel must not have reached the shared folder
      // object.
      EXPECT_EQ(f.folders.GetFolder(2), u"/data");
    }
  }
}

// A FOLDERS.DAB that cannot be written is told by the file's own message for
// each generation, and by nothing more.
TEST(OtherSettingsSheet, AFolderFileThatCannotBeWrittenIsToldByItself) {
  OtherFixture f;
  // A plain file takes the place of the data folder. Nothing can be created beneath a file, so the
  // write fails whatever rights the test runs with.
  WriteFileBytes(f.dir / "file", "x");
  ProgramSettingsSheets::Hooks hooks;
  hooks.dataFolder = f.dir / "file";
  hooks.folders = [&f] { return &f.folders; };
  ProgramSettingsSheets sheets(f.settings, hooks);
  WhenDialogNamed(QStringLiteral("otherSettingsSheet"), [](QWidget* widget) {
    OtherNamed<QPushButton>(*widget, QStringLiteral("1"))->click();
  });
  // Set up before Show so that messages from the dialog and from the later file write land in one
  // history.
  ScriptedPrompt prompt;
  EXPECT_TRUE(sheets.Show(SettingsSheet::kOtherSettings, false));
  sheets.WriteSheetFiles(SettingsSheet::kOtherSettings);
  std::vector<std::u16string> told;
  for (const ScriptedPrompt::Asked& asked : prompt.History()) told.push_back(asked.text);
  const std::filesystem::path base = f.dir / "file" / "FOLDERS.DAB";
  std::vector<std::u16string> expected;
  // One message for each of the two generations, in this order, each starting with that
  // generation's full path. The whole history is compared, so an extra or swapped message fails
  // the test.
  for (int generation : {0, 1}) {
    expected.push_back(WideFromPath(GenerationPath(base, generation)) +
                       u" ファイルに書き込めません\r\nファイル指定時のフォルダの既定値");
  }
  EXPECT_EQ(told, expected);
}

TEST(OtherSettingsSheet, ClickableIsTheSumOfTheTwoFlagsShown) {
  struct Case {
    const char* name;
    bool url, address;
    int32_t stored;
  };
  // URLs count 4 and addresses 8, so both give 12, URLs alone 4 and neither 0.
  const Case cases[] = {{"both", true, true, 12}, {"URLs only", true, false, 4}, {"neither", false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OtherFixture f;
    OtherSettingsSheet& sheet = f.Open();
    f.ToPage(OtherSettingsSheet::kHyperlinkPage);
    OtherNamed<QCheckBox>(sheet, QStringLiteral("ClickableUrl"))->setChecked(c.url);
    // The address box starts checked, because the default 255 contains its bit. One click clears
    // it and the second below sets it again, so the dependent radio is tested after real clicks in
    // both directions.
    OtherNamed<QCheckBox>(sheet, QStringLiteral("ClickableAddress"))->click();
    if (c.address) OtherNamed<QCheckBox>(sheet, QStringLiteral("ClickableAddress"))->click();
    // The choice of what a clicked address does is open only while addresses are clickable at all.
    EXPECT_EQ(OtherNamed<QRadioButton>(sheet, QStringLiteral("ClickedEMailAddress1"))->isEnabled(), c.address);
    ASSERT_TRUE(f.OkAndTake());
    EXPECT_EQ(f.settings.Clickable, c.stored);
  }
}

TEST(OtherSettingsSheet, ThreadCountsOutsideOneToEightAreRefused) {
  struct Case {
    QString online, search;
    std::u16string_view message;  // empty: accepted
  };
  // One value below the range, one above it, and one that is no number and gets a different
  // message. The last case takes both ends of the range, 1 and 8, and must pass.
  const Case cases[] = {
      {QStringLiteral("0"), QStringLiteral("4"), kThreadCountMessage},
      {QStringLiteral("4"), QStringLiteral("9"), kThreadCountMessage},
      {QStringLiteral("four"), QStringLiteral("4"), kIntegerMessage},
      {QStringLiteral("1"), QStringLiteral("8"), u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.online.toStdString() + "/" + c.search.toStdString());
    OtherFixture f;
    OtherSettingsSheet& sheet = f.Open();
    f.ToPage(OtherSettingsSheet::kOtherPage);
    OtherNamed<QLineEdit>(sheet, QStringLiteral("OnlineThreads"))->setText(c.online);
    OtherNamed<QLineEdit>(sheet, QStringLiteral("SearchThreads"))->setText(c.search);
    // Must exist before the tab change below, because leaving the page is what sets off the check.
    ScriptedPrompt prompt;
    f.ToPage(OtherSettingsSheet::kChildWindowPage);
    if (c.message.empty()) {
      EXPECT_TRUE(prompt.History().empty());
      ASSERT_TRUE(f.OkAndTake());
      EXPECT_EQ(f.settings.OnlineThreads, 1);
      EXPECT_EQ(f.settings.SearchThreads, 8);
      continue;
    }
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, c.message);
    // The refused change leaves the user on the page with the bad value.
    EXPECT_EQ(sheet.Tabs().currentIndex(), OtherSettingsSheet::kOtherPage);
    // The bad value is still in the edit, so OK must be refused as well, not only the change of
    // page.
    f.Ok();
    EXPECT_NE(sheet.result(), QDialog::Accepted);
  }
}

TEST(OtherSettingsSheet, RecoveryGenerationsAreCheckedEvenWhileTheirEditIsDisabled) {
  struct Case {
    QString text;
    bool turnOff;
    bool accepted;
  };
  // 0 and 11 lie just outside the range and 10 is its upper end. "11" with recovery turned off is
  // still refused although its edit is disabled, and " 1" shows that a leading blank is accepted.
  const Case cases[] = {
      {QStringLiteral("0"), false, false},  {QStringLiteral("11"), false, false}, {QStringLiteral("five"), false, false},
      {QStringLiteral("11"), true, false},  {QStringLiteral("10"), true, true},   {QStringLiteral(" 1"), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + (c.turnOff ? " off" : " on"));
    // Starts switched on with 5 generations; a refused accept must still report exactly these two
    // values.
    COptionRecoverPointDialog dialog(1, 5);
    OtherNamed<QLineEdit>(dialog, QStringLiteral("RecoverPointGenerations"))->setText(c.text);
    if (c.turnOff) OtherNamed<QCheckBox>(dialog, QStringLiteral("RecoverPoint"))->click();
    EXPECT_EQ(OtherNamed<QLineEdit>(dialog, QStringLiteral("RecoverPointGenerations"))->isEnabled(), !c.turnOff);
    ScriptedPrompt prompt;
    // Turning recovery off brings a yes/no question. It is answered yes here so that the result
    // depends on the generation count alone.
    if (c.turnOff) prompt.Answer(true);
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    if (!c.accepted) {
      ASSERT_FALSE(prompt.History().empty());
      // Looks at the last message, since in the switched-off case the question may stand in the
      // history before it.
      EXPECT_EQ(prompt.History().back().text, kGenerationsMessage);
      // Enabled() stays 1 even in the case where the box was cleared: the dialog's values change
      // only when accept succeeds.
      EXPECT_EQ(dialog.Enabled(), 1);
      EXPECT_EQ(dialog.Generations(), 5);
    } else {
      EXPECT_EQ(dialog.Enabled(), c.turnOff ? 0 : 1);
    }
  }
}

TEST(OtherSettingsSheet, TurningRecoveryPointsOffIsAskedAndNoKeepsTheDialog) {
  COptionRecoverPointDialog dialog(1, 5);
  OtherNamed<QCheckBox>(dialog, QStringLiteral("RecoverPoint"))->click();
  // No answer is scripted, and the prompt then counts as a no.
  ScriptedPrompt prompt;
  dialog.accept();
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, "yesno");
  EXPECT_EQ(prompt.History()[0].text, kRecoverPointOffQuestion);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // A no keeps the dialog open with the user's edit in place; the box is not ticked again for
  // them.
  EXPECT_FALSE(OtherNamed<QCheckBox>(dialog, QStringLiteral("RecoverPoint"))->isChecked());
}

TEST(OtherSettingsSheet, TheFilePageTakesTheRecoveryDialogsValuesAndSummary) {
  OtherFixture f;
  OtherSettingsSheet& sheet = f.Open();
  f.ToPage(OtherSettingsSheet::kFilePage);
  auto* summary = OtherNamed<QLineEdit>(sheet, QStringLiteral("recoverPointSummary"));
  EXPECT_EQ(summary->text(), QStringLiteral("修復ポイントを1日1回作り、5世代分保存する"));
  // Registered before the button is clicked, since the recovery dialog opens from that click and
  // is filled in and accepted here.
  WhenDialogNamed(QStringLiteral("346"), [](QWidget* widget) {
    OtherNamed<QLineEdit>(*widget, QStringLiteral("RecoverPointGenerations"))->setText(QStringLiteral("7"));
    static_cast<QDialog*>(widget)->accept();
  });
  OtherNamed<QPushButton>(sheet, QStringLiteral("changeRecoverPoint"))->click();
  // The summary follows as soon as the inner dialog is accepted, before OK on the sheet; the
  // setting itself is checked after the values are taken.
  EXPECT_EQ(summary->text(), QStringLiteral("修復ポイントを1日1回作り、7世代分保存する"));
  ASSERT_TRUE(f.OkAndTake());
  EXPECT_EQ(f.settings.RecoverPointGenerations, 7);
}

TEST(OtherSettingsSheet, TheFolderPageSetsEverySelectedTarget) {
  OtherFixture f;
  (void)f.folders.SetFolder(0, u"/a");
  (void)f.folders.SetFolder(1, u"/b");
  OtherSettingsSheet& sheet = f.Open();
  f.ToPage(OtherSettingsSheet::kFolderPage);
  auto* list = OtherNamed<QListWidget>(sheet, QStringLiteral("targets"));
  auto* edit = OtherNamed<QLineEdit>(sheet, QString::number(CFolderOptionDialog::kFolderEditId));
  EXPECT_FALSE(edit->isEnabled()) << "nothing selected";
  list->item(0)->setSelected(true);
  EXPECT_EQ(edit->text(), QStringLiteral("/a"));
  // Targets 0 and 1 hold "/a" and "/b". With no common folder to show, the edit goes blank, and
  // that blank must not be stored as their folder.
  list->item(1)->setSelected(true);
  EXPECT_EQ(edit->text(), QString()) << "two different folders";
  // Typed while both targets are selected, so it applies to both.
  edit->setText(QStringLiteral("/both"));
  // Moving the selection away must keep what was typed: targets 0 and 1 are expected to hold
  // "/both" after OK.
  list->clearSelection();
  list->item(5)->setSelected(true);
  list->item(6)->setSelected(true);
  EXPECT_EQ(edit->text(), QStringLiteral("/data")) << "two targets with the same folder";
  ScriptedPrompt prompt;
  // Answers no to the reset question. A reset carried out anyway would show up below as "/data" in
  // targets 0 and 1.
  prompt.Answer(false);
  OtherNamed<QPushButton>(sheet, QStringLiteral("resetFolders"))->click();
  EXPECT_EQ(prompt.History().at(0).text, kResetFoldersQuestion);
  ASSERT_TRUE(f.OkAndTake());
  EXPECT_EQ(f.folders.GetFolder(0), u"/both");
  EXPECT_EQ(f.folders.GetFolder(1), u"/both");
  EXPECT_EQ(f.folders.GetFolder(2), u"/data");
}

TEST(OtherSettingsSheet, TheStartPasswordIsStoredOnlyAsItsHash) {
  OtherFixture f;
  OtherSettingsSheet& sheet = f.Open();
  f.ToPage(OtherSettingsSheet::kOtherPage);
  auto* state = OtherNamed<QLabel>(sheet, QStringLiteral("passwordState"));
  EXPECT_EQ(state->text(), QStringLiteral("パスワードは未設定です。"));
  WhenDialogNamed(QStringLiteral("339"), [](QWidget* widget) {
    // With no password set yet there is no old one to ask for.
    EXPECT_FALSE(OtherNamed<QLineEdit>(*widget, QString::fromLatin1(CChangePasswordDialog::kOldName))->isVisible());
    OtherNamed<QLineEdit>(*widget, QString::fromLatin1(CChangePasswordDialog::kNewName))->setText(QStringLiteral("kagi-77"));
    OtherNamed<QLineEdit>(*widget, QString::fromLatin1(CChangePasswordDialog::kRepeatName))->setText(QStringLiteral("kagi-77"));
    static_cast<QDialog*>(widget)->accept();
  });
  OtherNamed<QPushButton>(sheet, QStringLiteral("setPassword"))->click();
  EXPECT_EQ(state->text(), QStringLiteral("パスワードは設定済です。"));
  OtherNamed<QCheckBox>(sheet, QStringLiteral("StartPassword"))->click();
  ASSERT_TRUE(f.OkAndTake());
  EXPECT_TRUE(f.settings.StartPassword.enabled);
  // The stored hash cannot be compared with the text directly, so the program's own check decides
  // whether it belongs to the password.
  EXPECT_TRUE(CheckStartPassword(f.settings.StartPassword.hash, u"kagi-77"));
  ASSERT_TRUE(SaveSettings(f.settings, f.dir.Path()));
  const std::string file = ReadFileBytes(f.dir / "SETTING.DAT0");
  // Searches for the password both as plain bytes and as UTF-16 little-endian. The second literal
  // is full of zero bytes, so its length is given: 7 characters of 2 bytes make 14, the last zero
  // being the literal's own terminator. In "\0007" the octal escape ends after three digits, which
  // leaves a zero byte followed by '7'.
  for (const std::string& form : {std::string("kagi-77"), std::string("k\0a\0g\0i\0-\0007\0007", 14)}) {
    EXPECT_EQ(file.find(form), std::string::npos);
  }

  // Clearing it is asked first, and the hash goes.
  OtherSettingsSheet& again = f.Open();
  f.ToPage(OtherSettingsSheet::kOtherPage);
  ScriptedPrompt prompt;
  prompt.Answer(true);
  // Accepting with the new-password fields left empty is the request to remove the password.
  WhenDialogNamed(QStringLiteral("339"), [](QWidget* widget) { static_cast<QDialog*>(widget)->accept(); });
  OtherNamed<QPushButton>(again, QStringLiteral("setPassword"))->click();
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"パスワードの設定を取り除きます。よろしいですか？");
  // The switch must be off before OK, or the sheet would ask about a switch without a password.
  // setChecked(false) gives that state whether or not the box is still ticked, where a click would
  // only toggle it.
  OtherNamed<QCheckBox>(again, QStringLiteral("StartPassword"))->setChecked(false);
  ASSERT_TRUE(f.OkAndTake());
  EXPECT_TRUE(f.settings.StartPassword.hash.empty());
}

// Without a password the switch may still be stored, but only after a yes: the setting is then
// enabled with an empty hash. A no keeps the sheet open.
TEST(OtherSettingsSheet, TheStartPasswordSwitchWithoutAPasswordIsAsked) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    OtherFixture f;
    OtherSettingsSheet& sheet = f.Open();
    f.ToPage(OtherSettingsSheet::kOtherPage);
    OtherNamed<QCheckBox>(sheet, QStringLiteral("StartPassword"))->click();
    ScriptedPrompt prompt;
    prompt.Answer(yes);
    f.Ok();
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, kStartPasswordMissingQuestion);
    EXPECT_EQ(sheet.result() == QDialog::Accepted, yes);
    if (!yes) continue;
    // OK has already been pressed and accepted, so the values are taken directly; OkAndTake would
    // press it a second time.
    sheet.TakeValues(f.settings, f.folders);
    EXPECT_TRUE(f.settings.StartPassword.enabled);
    EXPECT_TRUE(f.settings.StartPassword.hash.empty());
  }
}

TEST(OtherSettingsSheet, TheDefaultMailerButtonRunsTheDialogAndTheLabelFollows) {
  OtherFixture f;
  OtherSettingsSheet& sheet = f.Open();
  f.ToPage(OtherSettingsSheet::kOtherPage);
  auto* label = OtherNamed<QLabel>(sheet, QStringLiteral("mailerState"));
  EXPECT_EQ(label->text(), QStringLiteral("タルボは既定のメーラーではありません。"));
  // The click runs the fixture's second hook, which sets isDefault. The label can only change if
  // the sheet asks the first hook again afterwards.
  OtherNamed<QPushButton>(sheet, QStringLiteral("setDefaultMailer"))->click();
  EXPECT_EQ(f.mailerDialogs, 1);
  EXPECT_EQ(label->text(), QStringLiteral("タルボは既定のメーラーです。"));
}

// The その他 page says what its controls are and nothing more.
TEST(OtherSettingsSheet, TheOtherPageShowsOnlyItsOwnTexts) {
  OtherFixture f;
  OtherSettingsSheet& sheet = f.Open();
  f.ToPage(OtherSettingsSheet::kOtherPage);
  QWidget* page = sheet.Page(OtherSettingsSheet::kOtherPage);
  ASSERT_NE(page, nullptr);
  QStringList texts;
  // The search takes in labels nested at any depth in the page. Texts of check boxes, radios and
  // buttons are not labels and stay out of the comparison.
  for (const QLabel* label : page->findChildren<QLabel*>()) texts.push_back(label->text());
  // Both lists are sorted because the order in which the labels are found says nothing about the
  // page; a surplus, doubled or absent label still makes them differ.
  texts.sort();
  QStringList expected{QStringLiteral("パスワードは未設定です。"), QStringLiteral("タルボは既定のメーラーではありません。"),
                       QStringLiteral("タルボが既定のメーラーでなかった場合、タルボ起動時に(&B)"),
                       QStringLiteral("アクセス中(&N)"), QStringLiteral("オフライン(&F)")};
  expected.sort();
  EXPECT_EQ(texts, expected);
}

// The opening action has no choice on this desktop: the page shows the
// stored value with both radios disabled, and keeps it.
TEST(OtherSettingsSheet, TheOpeningActionIsShownAsStoredAndCannotBeChanged) {
  for (const int32_t stored : {0, 1}) {
    SCOPED_TRACE(stored);
    OtherFixture f;
    // Set before Open, because the sheet is built from the settings as they stand at that moment.
    f.settings.ShellExecuteActionOpen = stored;
    OtherSettingsSheet& sheet = f.Open();
    f.ToPage(OtherSettingsSheet::kOtherPage);
    for (int i = 0; i < 2; ++i) {
      auto* radio = OtherNamed<QRadioButton>(sheet, QStringLiteral("ShellExecuteActionOpen%1").arg(i));
      EXPECT_FALSE(radio->isEnabled());
      // Exactly the radio whose number equals the stored value is checked, so 0 and 1 each get a
      // pass with the other one clear.
      EXPECT_EQ(radio->isChecked(), i == stored);
    }
  }
}

TEST(OtherSettingsSheet, TheChildWindowCountIsOneToThirty) {
  OtherFixture f;
  OtherSettingsSheet& sheet = f.Open();
  // 31 is one past the upper end. The edit is on the page the sheet opens with, so no change of
  // tab is needed first.
  OtherNamed<QLineEdit>(sheet, QStringLiteral("MaxWindows"))->setText(QStringLiteral("31"));
  ScriptedPrompt prompt;
  f.Ok();
  EXPECT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(sheet.result(), QDialog::Accepted);
}

TEST(EnableTreeDialog, StatesInAndOut) {
  struct Case {
    int32_t in;
    bool enableOn, disableOn;
    const char* click;
    int32_t out;
  };
  // 1 checks the enable radio and 2 the disable radio. Another value checks neither and comes back
  // unchanged if nothing is clicked, as 0 does; 7 becomes 2 only through the click on
  // "disableTree".
  const Case cases[] = {{1, true, false, nullptr, 1},
                        {2, false, true, nullptr, 2},
                        {0, false, false, nullptr, 0},
                        {7, false, false, "disableTree", 2},
                        {2, false, true, "enableTree", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    CEnableTreeDialog dialog(c.in);
    EXPECT_EQ(OtherNamed<QRadioButton>(dialog, QStringLiteral("enableTree"))->isChecked(), c.enableOn);
    EXPECT_EQ(OtherNamed<QRadioButton>(dialog, QStringLiteral("disableTree"))->isChecked(), c.disableOn);
    if (c.click != nullptr) OtherNamed<QRadioButton>(dialog, QString::fromLatin1(c.click))->click();
    dialog.accept();
    EXPECT_EQ(dialog.State(), c.out);
  }
}

}  // namespace
}  // namespace taruvo::test
