// The autopilot sheet offscreen, over a fake nmcli and connection editor
// and a secret store in memory: OK writes exactly the keys of the pages
// shown and Cancel nothing; the dial-up page's entries, the shared and
// per-entry credentials and the lines they leave in SETTING.DAT (never a
// password); a new connection made or cancelled; the refusals of the
// number boxes; the raw log's days; the status-window threshold.
#include "options/autopilot/AutoPilotSettingsSheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "appcore/dialup/DialUpCredentials.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "options/autopilot/AutoPilotSettingsPages.h"
#include "options/autopilot/CAPCRasDialog.h"
#include "options/ProgramSettingsSheets.h"
#include "platform/services/SecretStore.h"
#include "tests/options/FakeNetworkManager.h"
#include "tests/options/SettingsDiff.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "transfer/ui/CChangePasswordDialog.h"

namespace taruvo::test {
namespace {

// Drives the autopilot sheet through its named controls and checks what reaches the settings, the
// saved file and the secret store. Each test builds a PilotFixture, whose fake network manager
// supplies the connection profiles and whose memory store is made the current one for the
// fixture's life. Most tests open the sheet themselves and press OK; the first goes through
// ProgramSettingsSheets, where a handler registered beforehand operates the sheet while Show
// waits. Passwords take a second dialog, which is scripted the same way from inside the page.
template <class Control>
Control* PilotNamed(const QWidget& parent, const char* name) {
  auto* control = parent.findChild<Control*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

QStringList Items(const QComboBox& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items.append(list.itemText(i));
  return items;
}

// Types a password into the password dialog that the click opens.
void SetPasswordThroughDialog(const QWidget& page, const QString& password) {
  // The handler has to be in place before the click at the end, because that click opens the
  // dialog and nothing else here would fill or close it. Both boxes get the same text, as a new
  // password and its repetition.
  WhenDialogNamed(QStringLiteral("339"), [password](QWidget* widget) {
    PilotNamed<QLineEdit>(*widget, CChangePasswordDialog::kNewName)->setText(password);
    PilotNamed<QLineEdit>(*widget, CChangePasswordDialog::kRepeatName)->setText(password);
    static_cast<QDialog*>(widget)->accept();
  });
  PilotNamed<QPushButton>(page, "setPassword")->click();
}

// The order of the members matters. The entries are built from the options of nm, and previous is
// initialised by installing secrets, so both nm and secrets must come first. The sheet is declared
// last and is therefore destroyed first, while the settings, entries and secrets it was given
// still exist.
struct PilotFixture {
  TempDir dir;
  FakeNetworkManager nm;
  MemorySecretStore secrets;
  // The initialiser does the installing: it makes the memory store current and keeps the one it
  // replaced for the destructor.
  SecretStore* previous = SetCurrentSecretStore(&secrets);
  AppSettings settings;
  NmcliDialUpEntries entries{nm.Options()};
  int refreshes = 0;
  std::unique_ptr<AutoPilotSettingsSheet> sheet;

  PilotFixture() {
    ResetSettings(settings);
    // Each line is a profile name, a colon and a type, and a colon inside a name is escaped with a
    // backslash. The third line therefore reads as the name "Mobile: Home" with the type gsm.
    nm.Write("profiles", "lo:loopback\nWired connection 1:802-3-ethernet\nMobile\\: Home:gsm\nOffice DSL:pppoe\n");
  }
  ~PilotFixture() { SetCurrentSecretStore(previous); }
  // Opening again replaces the earlier sheet, so references to that one end here. The settings and
  // the secrets stay, and a second sheet starts from what the first one's OK wrote.
  AutoPilotSettingsSheet& Open(int page = AutoPilotSettingsSheet::kDialUpPage) {
    sheet = std::make_unique<AutoPilotSettingsSheet>(settings, dir.Path(), entries, secrets, [this] { ++refreshes; });
    sheet->SetActivePage(page);
    sheet->show();
    return *sheet;
  }
  void Ok() { PilotNamed<QPushButton>(*sheet, "1")->click(); }
  // An empty entry name with the DialUpPassword role addresses the shared password; a connection's
  // name with DialUpEntryPassword addresses that connection's own.
  std::u16string Secret(const std::u16string& entry, SecretRole role) { return secrets.Read({entry, role}).secret; }
};

// Each case makes the same edits on the dial-up page and compares the keys that differ afterwards
// with an exact set. The second case leaves the other two tabs unselected and expects their four
// keys to stay out of the set. RASPasswordU counts as a changed key although the password itself
// must not appear in the file.
TEST(AutoPilotSettingsSheet, OkWritesTheShownPagesKeysAndCancelWritesNothing) {
  struct Case {
    const char* name;
    bool confirm;
    bool allPages;
    std::set<std::string> keys;
  };
  const Case cases[] = {
      {"OK after every page", true, true,
       {"ShowAPSWindowOnTimer", "TooManyMailWarningThreshold", "AutoDialUp", "ConnectionName", "RASUserName",
        "RASPasswordU", "RASRetryCount", "RawLogDuration", "FlushRawLog"}},
      {"OK on the dial-up page only", true, false,
       {"AutoDialUp", "ConnectionName", "RASUserName", "RASPasswordU", "RASRetryCount"}},
      {"Cancel after every page", false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PilotFixture f;
    // The file is saved once before and once after the sheet, so after Cancel the two can be
    // compared byte for byte.
    ASSERT_TRUE(SaveSettings(f.settings, f.dir.Path()));
    const std::string beforeFile = ReadFileBytes(f.dir / "SETTING.DAT0");
    const auto before = SettingsLines(f.settings, f.dir.Path());
    ProgramSettingsSheets::Hooks hooks;
    hooks.dataFolder = f.dir.Path();
    // The hooks name no secret store. The password still arrives in f.secrets because the fixture
    // made that store the current one.
    hooks.dialUpEntries = std::make_shared<NmcliDialUpEntries>(f.nm.Options());
    hooks.refreshAccessDialog = [&f] { ++f.refreshes; };
    ProgramSettingsSheets sheets(f.settings, hooks);
    // Registered before Show, which returns only when the sheet has closed, since its result tells
    // OK from Cancel.
    WhenDialogNamed(QStringLiteral("autoPilotSheet"), [&c](QWidget* widget) {
      auto& sheet = *static_cast<AutoPilotSettingsSheet*>(widget);
      EXPECT_EQ(sheet.Tabs().currentIndex(), AutoPilotSettingsSheet::kDialUpPage) << "opened at the dial-up page";
      PilotNamed<QCheckBox>(sheet, "AutoDialUp")->click();
      PilotNamed<QComboBox>(sheet, "ConnectionName")->setCurrentIndex(1);
      PilotNamed<QLineEdit>(sheet, "RASUserName")->setText(QStringLiteral("dial-user"));
      SetPasswordThroughDialog(sheet, QStringLiteral("dial-secret-41"));
      PilotNamed<QLineEdit>(sheet, "RASRetryCount")->setText(QStringLiteral("3"));
      if (c.allPages) {
        sheet.Tabs().setCurrentIndex(AutoPilotSettingsSheet::kViewPage);
        PilotNamed<QCheckBox>(sheet, "ShowAPSWindowOnTimer")->click();
        PilotNamed<QLineEdit>(sheet, "TooManyMailWarningThreshold")->setText(QStringLiteral("500"));
        sheet.Tabs().setCurrentIndex(AutoPilotSettingsSheet::kMiscPage);
        PilotNamed<QCheckBox>(sheet, "FlushRawLog")->click();
        PilotNamed<QLineEdit>(sheet, "RawLogDuration")->setText(QStringLiteral("30"));
      }
      // The button named "1" is OK and "2" is Cancel.
      PilotNamed<QPushButton>(sheet, c.confirm ? "1" : "2")->click();
    });
    EXPECT_EQ(sheets.Show(SettingsSheet::kAutoPilot, true), c.confirm);
    EXPECT_EQ(ChangedKeys(before, SettingsLines(f.settings, f.dir.Path())), c.keys);
    ASSERT_TRUE(SaveSettings(f.settings, f.dir.Path()));
    const std::string file = ReadFileBytes(f.dir / "SETTING.DAT0");
    if (!c.confirm) {
      EXPECT_EQ(file, beforeFile);
      EXPECT_EQ(f.refreshes, 0);
      // The password dialog was accepted before the sheet was cancelled, so the page has to hold
      // the password back until the sheet's own OK.
      EXPECT_EQ(f.secrets.Read({u"", SecretRole::DialUpPassword}).status, SecretStatus::NotFound);
      continue;
    }
    // Index 1 in the list is the second profile after the loopback is left out, with its escaped
    // colon restored.
    EXPECT_EQ(f.settings.ConnectionName, u"Mobile: Home");
    EXPECT_EQ(f.Secret(u"", SecretRole::DialUpPassword), u"dial-secret-41");
    EXPECT_EQ(file.find("dial-secret-41"), std::string::npos);
    EXPECT_EQ(f.refreshes, 1);
  }
}

TEST(AutoPilotSettingsSheet, TheDialUpPageListsTheProfilesAndShowsOnlyItsFirstBoxWhileOff) {
  PilotFixture f;
  f.settings.ConnectionName = u"Gone";
  AutoPilotSettingsSheet& sheet = f.Open();
  auto* list = PilotNamed<QComboBox>(sheet, "ConnectionName");
  // The loopback profile is left out, the others keep the order in which they were reported, and
  // the item for making a new connection comes last.
  EXPECT_EQ(Items(*list), (QStringList{QStringLiteral("Wired connection 1"), QStringLiteral("Mobile: Home"),
                                       QStringLiteral("Office DSL"), QStringLiteral("新しい接続")}));
  EXPECT_EQ(list->currentIndex(), -1) << "a name no longer among the entries selects nothing";
  EXPECT_FALSE(PilotNamed<QWidget>(sheet, "dialUpControls")->isVisible());
  // Controls made while the sheet shows appear from the event loop.
  EXPECT_TRUE(WaitUntil([&sheet] { return PilotNamed<QCheckBox>(sheet, "AutoDialUp")->isVisible(); }));
  EXPECT_FALSE(list->isVisible());
  PilotNamed<QCheckBox>(sheet, "AutoDialUp")->click();
  EXPECT_TRUE(WaitUntil([list] { return list->isVisible(); }));
  f.Ok();
  EXPECT_EQ(f.settings.ConnectionName, u"Gone") << "the name is kept until another is chosen";
}

TEST(AutoPilotSettingsSheet, TurningSharedCredentialsOffCopiesThemIntoTheEntry) {
  // The user name comes from the settings and the password from the secret store, so the copy has
  // to bring the two halves together.
  PilotFixture f;
  f.settings.AutoDialUp = 1;
  f.settings.ConnectionName = u"Office DSL";
  f.settings.RASUserName = u"shared-user";
  ASSERT_EQ(f.secrets.Store({u"", SecretRole::DialUpPassword}, u"shared-pw"), SecretStatus::Ok);
  AutoPilotSettingsSheet& sheet = f.Open();
  EXPECT_EQ(PilotNamed<QLabel>(sheet, "passwordState")->text(), QStringLiteral("設定済"));
  // Sharing is on to begin with, so this click turns it off and triggers the copy into the chosen
  // entry.
  PilotNamed<QCheckBox>(sheet, "OneRASInfo")->click();
  // The lookup uses lower case for an entry named "Office DSL", so finding the record also shows
  // that case is ignored.
  const CDUNPWDData* record = const_cast<CDUNPWDArray&>(sheet.DialUpPage().Entries()).Find(u"office dsl", false);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->userName, u"shared-user");
  EXPECT_EQ(record->password, u"shared-pw");

  // Another entry shows its own (empty) pair; one given there stays its own.
  PilotNamed<QComboBox>(sheet, "ConnectionName")->setCurrentIndex(1);
  EXPECT_EQ(PilotNamed<QLineEdit>(sheet, "RASUserName")->text(), QString());
  EXPECT_EQ(PilotNamed<QLabel>(sheet, "passwordState")->text(), QStringLiteral("未設定"));
  PilotNamed<QLineEdit>(sheet, "RASUserName")->setText(QStringLiteral("mobile-user"));
  SetPasswordThroughDialog(sheet, QStringLiteral("mobile-pw"));
  PilotNamed<QComboBox>(sheet, "ConnectionName")->setCurrentIndex(0);  // chosen, left empty: dropped on OK
  // Going back to the mobile entry makes it the one chosen at OK, which decides whose pair lands
  // in the shared user name and password.
  PilotNamed<QComboBox>(sheet, "ConnectionName")->setCurrentIndex(1);
  f.Ok();
  ASSERT_EQ(sheet.result(), QDialog::Accepted);
  EXPECT_EQ(f.settings.OneRASInfo, 0);
  EXPECT_EQ(f.settings.RASUserName, u"mobile-user") << "the chosen entry's pair is the one dialled";
  // The mobile password is stored twice, here under the shared role and below under the entry's
  // own name.
  EXPECT_EQ(f.Secret(u"", SecretRole::DialUpPassword), u"mobile-pw");
  EXPECT_EQ(f.Secret(u"Office DSL", SecretRole::DialUpEntryPassword), u"shared-pw");
  EXPECT_EQ(f.Secret(u"Mobile: Home", SecretRole::DialUpEntryPassword), u"mobile-pw");
  ASSERT_EQ(f.settings.DUNPWDU.size(), 2u) << "the empty record of the wired entry is dropped";
  // Loading joins the lines of the settings with the passwords in the store again, which proves
  // that the two saved halves still fit together.
  const DialUpCredentials back = LoadDialUpCredentials(f.settings, f.secrets);
  ASSERT_EQ(back.entries.Size(), 2u);
  EXPECT_EQ(back.entries[0].entryName, u"Office DSL");
  EXPECT_EQ(back.entries[1].userName, u"mobile-user");
  for (const std::u16string& line : f.settings.DUNPWDU) {
    CDUNPWDData record;
    ASSERT_TRUE(ParseDialUpPasswordEntry(record, line));
    EXPECT_TRUE(record.password.empty()) << "no line holds a password";
  }

  // Shared again: OK leaves no per-entry list, and their secrets go.
  AutoPilotSettingsSheet& again = f.Open();
  PilotNamed<QCheckBox>(again, "OneRASInfo")->click();
  f.Ok();
  EXPECT_TRUE(f.settings.DUNPWDU.empty());
  EXPECT_EQ(f.secrets.Read({u"Office DSL", SecretRole::DialUpEntryPassword}).status, SecretStatus::NotFound);
}

TEST(AutoPilotSettingsSheet, ANewConnectionIsTakenAndACancelledOneKeepsTheName) {
  PilotFixture f;
  f.settings.AutoDialUp = 1;
  f.settings.ConnectionName = u"Office DSL";
  AutoPilotSettingsSheet& sheet = f.Open();
  auto* list = PilotNamed<QComboBox>(sheet, "ConnectionName");
  // The last item stands for a new connection, and selecting it starts the connection editor at
  // once.
  list->setCurrentIndex(list->count() - 1);
  EXPECT_EQ(f.nm.Read("editor-calls"), "--create|\n");
  // No "created" file has been written yet, so the fake editor returns without a new profile and
  // the page goes back to the earlier choice.
  EXPECT_EQ(list->currentText(), QStringLiteral("Office DSL")) << "cancelled: the name stays";
  // From now on the fake editor reports this profile as made, and the second try ends with it
  // selected.
  f.nm.Write("created", "Travel modem:gsm\n");
  list->setCurrentIndex(list->count() - 1);
  EXPECT_EQ(list->currentText(), QStringLiteral("Travel modem"));
  PilotNamed<QPushButton>(sheet, "properties")->click();
  // The call log grows by one line per start of the editor: the cancelled creation, the successful
  // one, then the edit, which names the profile by its identifier rather than its name.
  EXPECT_EQ(f.nm.Read("editor-calls"), "--create|\n--create|\n--edit=uuid-Travel modem|\n");
  f.Ok();
  EXPECT_EQ(f.settings.ConnectionName, u"Travel modem");
}

TEST(AutoPilotSettingsSheet, NumberBoxesAreRefusedOutsideTheirRanges) {
  struct Case {
    int page;
    const char* box;
    QString text;
    std::u16string message;
  };
  // An empty message means that the wording is not compared; the test then asks only that one
  // prompt appeared.
  const Case cases[] = {
      {AutoPilotSettingsSheet::kDialUpPage, "RASRetryWait", QStringLiteral("100000000"), u""},
      {AutoPilotSettingsSheet::kDialUpPage, "WaitAfterRAS", QStringLiteral("-1"), u""},
      {AutoPilotSettingsSheet::kViewPage, "TooManyMailWarningThreshold", QStringLiteral("many"), kIntegerMessage},
      {AutoPilotSettingsSheet::kMiscPage, "RawLogDuration", QStringLiteral("x14"), kIntegerMessage},
      {AutoPilotSettingsSheet::kMiscPage, "RawLogDuration", QStringLiteral(""), kIntegerMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.text.toStdString());
    PilotFixture f;
    f.settings.AutoDialUp = 1;
    AutoPilotSettingsSheet& sheet = f.Open(c.page);
    PilotNamed<QLineEdit>(sheet, c.box)->setText(c.text);
    // The scripted prompt must exist before OK is pressed, since it records the refusal that the
    // click brings up.
    ScriptedPrompt prompt;
    f.Ok();
    ASSERT_EQ(prompt.History().size(), 1u);
    if (!c.message.empty()) EXPECT_EQ(prompt.History()[0].text, c.message);
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    // 14 is the value after a reset. For "x14" this check alone would not tell a refusal from a
    // lenient reading of the digits; the prompt count above does.
    EXPECT_EQ(f.settings.RawLogDuration, 14);
  }
  // The raw logs' days have no range: any whole number is taken as typed.
  for (const int days : {0, 3651}) {
    SCOPED_TRACE(days);
    PilotFixture f;
    AutoPilotSettingsSheet& sheet = f.Open(AutoPilotSettingsSheet::kMiscPage);
    PilotNamed<QLineEdit>(sheet, "RawLogDuration")->setText(QString::number(days));
    ScriptedPrompt prompt;
    f.Ok();
    EXPECT_TRUE(prompt.History().empty());
    EXPECT_EQ(f.settings.RawLogDuration, days);
  }
}

// A box disabled or hidden by its checkbox is still read at OK. The threshold is typed before its
// box is greyed and the raw log's days after, so both orders are covered.
TEST(AutoPilotSettingsSheet, GreyedBoxesStillWriteTheirValues) {
  PilotFixture f;
  AutoPilotSettingsSheet& sheet = f.Open(AutoPilotSettingsSheet::kViewPage);
  PilotNamed<QLineEdit>(sheet, "TooManyMailWarningThreshold")->setText(QStringLiteral("300"));
  PilotNamed<QCheckBox>(sheet, "TooManyMailWarning")->click();
  EXPECT_FALSE(PilotNamed<QLineEdit>(sheet, "TooManyMailWarningThreshold")->isEnabled());
  sheet.Tabs().setCurrentIndex(AutoPilotSettingsSheet::kMiscPage);
  // Turning the raw log off hides the flush option and its note, while the box for the days stays
  // and is greyed by its own checkbox.
  PilotNamed<QCheckBox>(sheet, "KeepRawLog")->click();
  EXPECT_FALSE(PilotNamed<QCheckBox>(sheet, "FlushRawLog")->isVisible());
  EXPECT_FALSE(PilotNamed<QLabel>(sheet, "flushNote")->isVisible());
  PilotNamed<QCheckBox>(sheet, "AutoDeleteRawLog")->click();
  EXPECT_FALSE(PilotNamed<QLineEdit>(sheet, "RawLogDuration")->isEnabled());
  // setText works on a disabled line edit, so the value can change although a user could not type
  // it.
  PilotNamed<QLineEdit>(sheet, "RawLogDuration")->setText(QStringLiteral("60"));
  f.Ok();
  EXPECT_EQ(f.settings.TooManyMailWarning, 0);
  EXPECT_EQ(f.settings.TooManyMailWarningThreshold, 300);
  EXPECT_EQ(f.settings.KeepRawLog, 0);
  EXPECT_EQ(f.settings.AutoDeleteRawLog, 0);
  EXPECT_EQ(f.settings.RawLogDuration, 60);
}

}  // namespace
}  // namespace taruvo::test
