// Moving a password of the Windows program's scrambled form into a real
// Secret Service: afterwards no file of the data folder holds it in any form
// (checked with grep), and the keyring gives it back.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cstdlib>
#include <string>

#include "appcore/startup/AppContext.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "foundation/settings/PasswordScramble.h"
#include "platform/text/WideText.h"
#include "platform/ui/QtKeychainSecretStore.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "transfer/accounts/CAccountArray.h"

// A secret as the Secret Service passes it: session, parameters, value and
// content type (D-Bus signature (oayays)).
struct KeyringPlainSecret {
  QDBusObjectPath session;
  QByteArray parameters;
  QByteArray value;
  QString contentType;
};
Q_DECLARE_METATYPE(KeyringPlainSecret)

QDBusArgument& operator<<(QDBusArgument& argument, const KeyringPlainSecret& secret) {
  argument.beginStructure();
  argument << secret.session << secret.parameters << secret.value << secret.contentType;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, KeyringPlainSecret& secret) {
  argument.beginStructure();
  argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
  argument.endStructure();
  return argument;
}

namespace taruvo {
namespace {

// True when grep finds text in any file under folder, as it stands or in
// the inverted bytes of a settings generation file.
bool GrepFinds(const std::filesystem::path& folder, const std::string& text) {
  test::TempDir patterns;
  std::string inverted = text;
  for (char& c : inverted) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  test::WriteFileBytes(patterns / "plain", text + "\n");
  test::WriteFileBytes(patterns / "inverted", inverted + "\n");
  for (const char* name : {"plain", "inverted"}) {
    std::string command = "LC_ALL=C grep -rqaF -f '" + (patterns / name).string() + "' '" + folder.string() + "'";
    if (std::system(command.c_str()) == 0) return true;
  }
  return false;
}

TEST(WithKeyringMigration, LegacyPasswordsLeaveNoTraceInTheDataFolder) {
  if (!std::getenv("TARUVO_TEST_HOME")) GTEST_SKIP() << "run through scripts/with-test-keyring.sh";
  test::TempDir data;
  const std::string scrambledRas = Utf16ToUtf8(ScramblePassword(u"dialup-plain-77\n12345"));
  const std::string scrambledStart = Utf16ToUtf8(ScramblePassword(u"0000ABCD1start-plain-88"));
  const std::string text = "\xEF\xBB\xBF" "RASUserName=me\nRASPasswordU=" + scrambledRas + "\nStartInfoU=" +
                           scrambledStart + "\nKeepRawLog=0\n";
  for (int g = 0; g < 2; ++g)
    test::WriteFileBytes(GenerationPath(data / "SETTING.DAT", g), BuildTextGeneration(GenerationHeader{}, text));
  ASSERT_TRUE(GrepFinds(data.Path(), scrambledRas)) << "the check itself sees a plain trace";

  {
    AppContext context(data.Path(), std::make_unique<QtKeychainSecretStore>(u"Taruvo migration test"));
    ASSERT_EQ(context.LoadSettingsAtStartup().state, LoadSettingsResult::State::Loaded);
    EXPECT_TRUE(context.Settings().RASPasswordInKeyring);
    EXPECT_EQ(context.Settings().KeepRawLog, 0);
    ASSERT_TRUE(context.SaveAtExit(true, 1'797'217'200));
  }
  for (const std::string& trace : {scrambledRas, scrambledStart, std::string("dialup-plain-77"),
                                   std::string("start-plain-88")})
    EXPECT_FALSE(GrepFinds(data.Path(), trace)) << trace;

  QtKeychainSecretStore keyring(u"Taruvo migration test");
  EXPECT_EQ(keyring.Read({u"", SecretRole::DialUpPassword}).secret, u"dialup-plain-77");
  EXPECT_EQ(keyring.Remove({u"", SecretRole::DialUpPassword}), SecretStatus::Ok);
}

// The session's login keyring locked (its unlock would need a prompt, which
// has no display here), then unlocked with the test password through
// gnome-keyring's own unlock call, as a user answering its prompt later would.
bool LockLoginKeyring() {
  return std::system("dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets "
                     "org.freedesktop.Secret.Service.Lock "
                     "array:objpath:/org/freedesktop/secrets/collection/login >/dev/null") == 0;
}

bool UnlockLoginKeyring() {
  qDBusRegisterMetaType<KeyringPlainSecret>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString name = QStringLiteral("org.freedesktop.secrets");
  const QString root = QStringLiteral("/org/freedesktop/secrets");
  // A "plain" session: the password travels unencrypted over the private bus.
  QDBusMessage open =
      QDBusMessage::createMethodCall(name, root, QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"));
  open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
  const QDBusMessage opened = bus.call(open);
  if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2) return false;
  KeyringPlainSecret secret;
  secret.session = opened.arguments().at(1).value<QDBusObjectPath>();
  secret.value = QByteArrayLiteral("taruvo-test-keyring");
  secret.contentType = QStringLiteral("text/plain");
  QDBusMessage unlock = QDBusMessage::createMethodCall(
      name, root, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
      QStringLiteral("UnlockWithMasterPassword"));
  unlock << QVariant::fromValue(QDBusObjectPath(root + QStringLiteral("/collection/login")))
         << QVariant::fromValue(secret);
  return bus.call(unlock).type() == QDBusMessage::ReplyMessage;
}

// A keyring locked while the accounts load answers "not found" for every
// password; the passwords must stay unknown, be reported once, and survive
// the save after the keyring was unlocked.
TEST(WithKeyringMigration, AKeyringLockedAtStartUpLosesNoPassword) {
  if (!std::getenv("TARUVO_TEST_HOME")) GTEST_SKIP() << "run through scripts/with-test-keyring.sh";
  test::TempDir data;
  const std::u16string service = u"Taruvo locked keyring test";
  {
    CAccountArray accounts;
    for (const char16_t* password : {u"first-Pa55", u"second-Pa55"}) {
      auto account = std::make_unique<CAccountData>();
      account->Password = password;
      accounts.Add(std::move(account));
    }
    QtKeychainSecretStore keyring(service);
    ASSERT_TRUE(accounts.Save(data.Path(), keyring));
  }
  ASSERT_TRUE(LockLoginKeyring());
  CAccountArray loaded;
  {
    test::ScriptedPrompt prompt;
    QtKeychainSecretStore keyring(service);
    ASSERT_TRUE(loaded.Load(data.Path(), keyring, &prompt));
    ASSERT_EQ(loaded.Accounts.size(), 2u);
    EXPECT_EQ(loaded.Accounts[0]->Password, u"");
    EXPECT_EQ(prompt.History().size(), 1u);
  }
  ASSERT_TRUE(UnlockLoginKeyring());
  {
    QtKeychainSecretStore keyring(service);
    ASSERT_TRUE(loaded.Save(data.Path(), keyring));
  }
  QtKeychainSecretStore keyring(service);
  EXPECT_EQ(keyring.Read({u"00000001", SecretRole::Pop3Password}).secret, u"first-Pa55");
  EXPECT_EQ(keyring.Read({u"00000002", SecretRole::Pop3Password}).secret, u"second-Pa55");
}

}  // namespace
}  // namespace taruvo
