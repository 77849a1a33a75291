// A password set on the account page, end to end against a real Secret
// Service (gnome-keyring in a D-Bus session of its own, started by the test
// wrapper): the keyring's entry changes, ACCOUNT.DAT never holds it; and
// without any keyring the page says the password is kept for this run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

#include "appcore/settings/KeyringPresence.h"
#include "platform/services/SecretStore.h"
#include "platform/ui/QtKeychainSecretStore.h"
#include "tests/support/ContainerText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/transfer/ui/AccountDialogTestKit.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/ui/CAccountPropertySheet.h"
#include "transfer/ui/CChangePasswordDialog.h"

namespace taruvo {
namespace {

using test::Find;

KeyringOrMemorySecretStore MakeStore() {
  return KeyringOrMemorySecretStore(std::make_unique<QtKeychainSecretStore>(u"Taruvo account page test"));
}

TEST(WithKeyring, APasswordSetOnThePageGoesToTheKeyringAndNeverIntoTheFile) {
  test::TempDir data;
  KeyringOrMemorySecretStore secrets = MakeStore();
  EXPECT_FALSE(PasswordsKeptForRunOnly(secrets));
  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>(CAccountData::NewAccount());
  account->Address = u"joe@example.org";
  account->RecvServer = u"pop.example.org";
  account->Account = u"joe";
  account->SendServer = u"smtp.example.org";
  account->Password = u"first-password";
  CAccountData* joe = accounts.Add(std::move(account));
  ASSERT_TRUE(accounts.Save(data.Path(), secrets));
  const SecretKey key{SecretAccountName(*joe), SecretRole::Pop3Password};
  ASSERT_EQ(secrets.Read(key).secret, u"first-password");

  CAccountPropertySheet sheet(*joe, {&accounts, true, false, 0, nullptr});
  sheet.show();
  EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("runOnlyNote")), nullptr);
  test::WhenDialogNamed(QStringLiteral("339"), [](QWidget* dialog) {
    Find<QLineEdit>(*dialog, QString::fromLatin1(CChangePasswordDialog::kNewName))->setText(QStringLiteral("second-password"));
    Find<QLineEdit>(*dialog, QString::fromLatin1(CChangePasswordDialog::kRepeatName))->setText(QStringLiteral("second-password"));
    Find<QPushButton>(*dialog, QStringLiteral("1"))->click();
  });
  Find<QPushButton>(sheet, QStringLiteral("setPassword"))->click();
  test::ScriptedPrompt prompt;
  Find<QPushButton>(sheet, QStringLiteral("1"))->click();
  ASSERT_EQ(sheet.result(), QDialog::Accepted);
  ASSERT_TRUE(accounts.Save(data.Path(), secrets));

  // A fresh look at the keyring, not this process's memory.
  QtKeychainSecretStore keyring(u"Taruvo account page test");
  EXPECT_EQ(keyring.Read(key).secret, u"second-password");
  const std::string file = test::ReadContainerBody(data / "ACCOUNT.DAT");
  EXPECT_NE(file.find("PasswordU=\n"), std::string::npos);
  EXPECT_EQ(file.find("password"), std::string::npos);
  // Loaded again, the account has it from the keyring.
  CAccountArray loaded;
  ASSERT_TRUE(loaded.Load(data.Path(), keyring));
  ASSERT_EQ(loaded.Accounts.size(), 1u);
  EXPECT_EQ(loaded.Accounts[0]->Password, u"second-password");
  (void)keyring.Remove(key);
}

TEST(WithoutKeyring, ThePageSaysThePasswordIsKeptForThisRunOnly) {
  KeyringOrMemorySecretStore secrets = MakeStore();
  ASSERT_TRUE(PasswordsKeptForRunOnly(secrets));
  CAccountData account = CAccountData::NewAccount();
  CAccountPropertySheet sheet(account, {nullptr, false, PasswordsKeptForRunOnly(secrets), 0, nullptr});
  sheet.show();
  auto* note = Find<QLabel>(sheet, QStringLiteral("runOnlyNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().contains(QStringLiteral("終了するまで")));
}

}  // namespace
}  // namespace taruvo
