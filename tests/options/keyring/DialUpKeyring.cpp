// The dial-up page against a real Secret Service and a fake nmcli on PATH:
// the page lists NetworkManager's profiles, its OK puts the shared and the
// per-entry passwords into the keyring, and no file of the data folder
// holds a password in any form (plain, UTF-16, scrambled or inverted as a
// settings generation stores text). Scrambled entry passwords of an older
// SETTING.DAT move into the keyring at start-up and leave no trace. Without
// a keyring the page says the password lasts for this run only.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <cstdlib>

#include "appcore/settings/SettingsFile.h"
#include "appcore/startup/AppContext.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "foundation/settings/PasswordScramble.h"
#include "options/autopilot/AutoPilotSettingsSheet.h"
#include "options/autopilot/CAPCRasDialog.h"
#include "options/ProgramSettingsSheets.h"
#include "platform/text/WideText.h"
#include "platform/ui/QtKeychainSecretStore.h"
#include "tests/options/FakeNetworkManager.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "transfer/ui/CChangePasswordDialog.h"

namespace taruvo {
namespace {

// Drives the real auto pilot sheet and the real start-up code, then judges them from outside: a
// fresh keyring object reads the passwords back, and a byte search goes through the data folder.
// The tests share process-wide state, namely PATH, the current secret store and this service name
// in the keyring. PATH must therefore be changed before a sheet asks for profiles, settings must
// be saved before the folder is searched, and entries put into the keyring are removed at the end.
constexpr char16_t kService[] = u"Taruvo dial-up test";

// True when any file under folder holds text: as it stands, in UTF-16, or in
// the inverted bytes of a settings generation of either.
bool AnyFileHolds(const std::filesystem::path& folder, const std::string& text) {
  // A zero byte after each character gives little-endian UTF-16 for ASCII text only, so "ab"
  // becomes 61 00 62 00. Search texts should stay ASCII.
  std::string wide;
  for (char c : text) wide += std::string{c, '\0'};
  for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = test::ReadFileBytes(entry.path());
    // Each form is a copy because the inversion below changes it in place. With the plain and the
    // inverted search, four byte patterns are tried per file; 'd' (0x64), for example, is also
    // looked for as 0x9B.
    for (std::string form : {text, wide}) {
      if (bytes.find(form) != std::string::npos) return true;
      for (char& c : form) c = static_cast<char>(255 - static_cast<unsigned char>(c));
      if (bytes.find(form) != std::string::npos) return true;
    }
  }
  return false;
}

// The fake nmcli first on PATH while the object lives.
struct NmcliOnPath {
  test::FakeNetworkManager nm;
  // PATH is copied into a string before the constructor body runs, as the pointer from getenv may
  // not survive the setenv call.
  std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  NmcliOnPath() {
    // Lines have the form name:type, and a colon inside a name is escaped, so the second profile
    // must come out as "Mobile: Home" and not be cut at its first colon.
    nm.Write("profiles", "Wired connection 1:802-3-ethernet\nMobile\\: Home:gsm\nOffice DSL:pppoe\n");
    ::setenv("PATH", (nm.dir.Path().string() + ":" + saved).c_str(), 1);
  }
  // The body runs before nm is destroyed, so PATH has stopped naming nm's folder by the time that
  // member goes.
  ~NmcliOnPath() { ::setenv("PATH", saved.c_str(), 1); }
};

// Arranges the answer to the password dialog first and clicks the button that opens it last. The
// password is captured by value, so the handler does not depend on the caller's string.
void TypePassword(QWidget& page, const QString& password) {
  test::WhenDialogNamed(QStringLiteral("339"), [password](QWidget* widget) {
    widget->findChild<QLineEdit*>(QString::fromLatin1(CChangePasswordDialog::kNewName))->setText(password);
    widget->findChild<QLineEdit*>(QString::fromLatin1(CChangePasswordDialog::kRepeatName))->setText(password);
    static_cast<QDialog*>(widget)->accept();
  });
  page.findChild<QPushButton*>(QStringLiteral("setPassword"))->click();
}

TEST(WithKeyringDialUp, ThePageListsTheProfilesAndKeepsEveryPasswordInTheKeyring) {
  // The skip leaves the test here, before PATH or the current secret store has been touched.
  if (!std::getenv("TARUVO_TEST_HOME")) GTEST_SKIP() << "run through scripts/with-test-keyring.sh";
  NmcliOnPath path;
  test::TempDir data;
  KeyringOrMemorySecretStore secrets(std::make_unique<QtKeychainSecretStore>(kService));
  // The store replaced here is put back after saving, while the local one still exists; otherwise
  // the program would keep a pointer to a destroyed object.
  SecretStore* previous = SetCurrentSecretStore(&secrets);
  AppSettings settings;
  ResetSettings(settings);
  ProgramSettingsSheets::Hooks hooks;
  hooks.dataFolder = data.Path();
  ProgramSettingsSheets sheets(settings, hooks);
  QStringList listed;
  // The handler must be in place before Show opens the sheet. It fills the sheet in and presses
  // its button, while the list is copied out to be compared afterwards.
  test::WhenDialogNamed(QStringLiteral("autoPilotSheet"), [&listed](QWidget* widget) {
    auto& sheet = *static_cast<AutoPilotSettingsSheet*>(widget);
    auto* list = sheet.findChild<QComboBox*>(QStringLiteral("ConnectionName"));
    for (int i = 0; i < list->count(); ++i) listed.append(list->itemText(i));
    // isHidden asks about the label's own state, so the answer does not depend on whether its page
    // is in front.
    EXPECT_TRUE(sheet.findChild<QLabel*>(QStringLiteral("keyringNote"))->isHidden());
    sheet.findChild<QCheckBox*>(QStringLiteral("AutoDialUp"))->click();
    // Index 2 is Office DSL and index 1, chosen later, is Mobile: Home. They get different users
    // and passwords, so a value filed under the wrong entry is noticed.
    list->setCurrentIndex(2);
    sheet.findChild<QLineEdit*>(QStringLiteral("RASUserName"))->setText(QStringLiteral("dsl-user"));
    TypePassword(sheet, QStringLiteral("dsl-Pass-4711"));
    sheet.findChild<QCheckBox*>(QStringLiteral("OneRASInfo"))->click();
    list->setCurrentIndex(1);
    sheet.findChild<QLineEdit*>(QStringLiteral("RASUserName"))->setText(QStringLiteral("gsm-user"));
    TypePassword(sheet, QStringLiteral("gsm-Pass-0815"));
    sheet.findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
  ASSERT_TRUE(sheets.Show(SettingsSheet::kAutoPilot, true));
  // The Ethernet profile is listed too, in nmcli's order, and the item for a new connection comes
  // after the profiles.
  EXPECT_EQ(listed, (QStringList{QStringLiteral("Wired connection 1"), QStringLiteral("Mobile: Home"),
                                 QStringLiteral("Office DSL"), QString::fromUtf16(kNewConnectionItem)}));
  // Without this save the search below would have no settings text to look through.
  ASSERT_TRUE(SaveSettings(settings, data.Path()));
  SetCurrentSecretStore(previous);

  // A new object on the same service name sees what reached the keyring, not what the first store
  // merely kept in memory.
  QtKeychainSecretStore keyring(kService);
  EXPECT_EQ(keyring.Read({u"Office DSL", SecretRole::DialUpEntryPassword}).secret, u"dsl-Pass-4711");
  EXPECT_EQ(keyring.Read({u"Mobile: Home", SecretRole::DialUpEntryPassword}).secret, u"gsm-Pass-0815");
  // The shared password is the one typed last, for the entry that was left selected.
  EXPECT_EQ(keyring.Read({u"", SecretRole::DialUpPassword}).secret, u"gsm-Pass-0815");
  EXPECT_EQ(settings.ConnectionName, u"Mobile: Home");
  EXPECT_EQ(settings.RASUserName, u"gsm-user");
  // Both entries keep a record in the settings, which is why the saved file has to be searched for
  // their passwords, as typed and scrambled.
  ASSERT_EQ(settings.DUNPWDU.size(), 2u);
  for (const char* secret : {"dsl-Pass-4711", "gsm-Pass-0815"}) {
    EXPECT_FALSE(AnyFileHolds(data.Path(), secret)) << secret;
    EXPECT_FALSE(AnyFileHolds(data.Path(), Utf16ToUtf8(ScramblePassword(Utf8ToUtf16(secret))))) << secret;
  }
  EXPECT_TRUE(AnyFileHolds(data.Path(), "gsm-user")) << "the check itself finds what the file holds";
  // The keyring outlives this test, so leftovers could make a later run pass without anything
  // being stored.
  for (const SecretKey& key : {SecretKey{u"Office DSL", SecretRole::DialUpEntryPassword},
                               SecretKey{u"Mobile: Home", SecretRole::DialUpEntryPassword},
                               SecretKey{u"", SecretRole::DialUpPassword}}) {
    (void)keyring.Remove(key);
  }
}

TEST(WithKeyringDialUp, OlderScrambledEntryPasswordsMoveIntoTheKeyringAtStartUp) {
  if (!std::getenv("TARUVO_TEST_HOME")) GTEST_SKIP() << "run through scripts/with-test-keyring.sh";
  test::TempDir data;
  // The record is the quoted name, a comma and the scrambled block. The name has no comma, so
  // cutting after the first one below yields the scrambled part alone.
  const std::string line =
      Utf16ToUtf8(u"\"Office DSL\"," + ScramblePassword(u"UN=old-user\nPW=legacy-Pw-99\nRN=12345\n"));
  const std::string text = "\xEF\xBB\xBF" "RASUserName=old-user\nDUNPWDU=" + line + "\nOneRASInfo=0\n";
  // Both generations hold the old record, so cleaning just one of them would leave the password on
  // disk.
  for (int g = 0; g < 2; ++g) {
    test::WriteFileBytes(GenerationPath(data / "SETTING.DAT", g), BuildTextGeneration(GenerationHeader{}, text));
  }
  // Proves that the search can find the scrambled block beforehand; without this, its absence
  // later would mean nothing.
  ASSERT_TRUE(AnyFileHolds(data.Path(), line.substr(line.find(',') + 1)));
  {
    // The context ends with this block, so the folder is searched after it has been destroyed. The
    // entry's record must still be there after loading, with the password moved out.
    AppContext context(data.Path(), std::make_unique<QtKeychainSecretStore>(kService));
    ASSERT_EQ(context.LoadSettingsAtStartup().state, LoadSettingsResult::State::Loaded);
    ASSERT_EQ(context.Settings().DUNPWDU.size(), 1u);
  }
  EXPECT_FALSE(AnyFileHolds(data.Path(), "legacy-Pw-99"));
  EXPECT_FALSE(AnyFileHolds(data.Path(), line.substr(line.find(',') + 1)));
  QtKeychainSecretStore keyring(kService);
  // Only the value of the PW field becomes the secret, without the user name and the number beside
  // it.
  EXPECT_EQ(keyring.Read({u"Office DSL", SecretRole::DialUpEntryPassword}).secret, u"legacy-Pw-99");
  (void)keyring.Remove({u"Office DSL", SecretRole::DialUpEntryPassword});
}

TEST(WithoutKeyringDialUp, ThePageSaysThePasswordLastsForThisRun) {
  NmcliOnPath path;
  test::TempDir data;
  KeyringOrMemorySecretStore secrets(std::make_unique<QtKeychainSecretStore>(kService));
  AppSettings settings;
  ResetSettings(settings);
  settings.AutoDialUp = 1;
  NmcliDialUpEntries entries;
  AutoPilotSettingsSheet sheet(settings, data.Path(), entries, secrets, {});
  sheet.SetActivePage(AutoPilotSettingsSheet::kDialUpPage);
  // show() returns at once, so the test works the sheet directly and reads its result after the
  // click.
  sheet.show();
  auto* note = sheet.findChild<QLabel*>(QStringLiteral("keyringNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text(), QString::fromUtf16(kRunOnlyPasswordNote));
  TypePassword(sheet, QStringLiteral("run-only-77"));
  sheet.findChild<QPushButton*>(QStringLiteral("1"))->click();
  ASSERT_EQ(sheet.result(), QDialog::Accepted);
  // The same store object still returns the password, while the flag in the settings stays false
  // and the saved files must not contain it.
  EXPECT_EQ(secrets.Read({u"", SecretRole::DialUpPassword}).secret, u"run-only-77");
  EXPECT_FALSE(settings.RASPasswordInKeyring);
  ASSERT_TRUE(SaveSettings(settings, data.Path()));
  EXPECT_FALSE(AnyFileHolds(data.Path(), "run-only-77"));
}

}  // namespace
}  // namespace taruvo
