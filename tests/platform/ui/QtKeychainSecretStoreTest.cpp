// The keyring store against a real Secret Service (gnome-keyring in a D-Bus
// session of the test's own, see scripts/with-test-keyring.sh), and with no
// keyring at all, where nothing may reach the disk.
#include "platform/ui/QtKeychainSecretStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Gives an empty path when the variable is unset, which the tests take as the sign to skip.
fs::path TestHome() {
  const char* home = std::getenv("TARUVO_TEST_HOME");
  return home ? fs::path(home) : fs::path();
}

std::set<fs::path> FilesUnder(const fs::path& root) {
  std::set<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(entry.path());
  return files;
}

// GoogleTest builds a new fixture, and so a new store object, for each test, but the keyring
// behind it outlives them. Each test therefore removes what it stored, or a later run in the same
// session would find it.
class WithKeyring : public testing::Test {
 protected:
  void SetUp() override {
    if (TestHome().empty()) GTEST_SKIP() << "run through scripts/with-test-keyring.sh";
  }
  QtKeychainSecretStore m_store{u"Taruvo test"};
};

TEST_F(WithKeyring, StoresReadsChangesAndRemovesAPassword) {
  // The two keys differ only in their role, so the checks below fail if the account name alone
  // picks the entry.
  const SecretKey pop{u"仕事 account", SecretRole::Pop3Password};
  const SecretKey smtp{u"仕事 account", SecretRole::SmtpPassword};
  EXPECT_EQ(m_store.Read(pop).status, SecretStatus::NotFound);

  // The last character lies outside the basic plane and takes two UTF-16 units, so a conversion
  // that handles single units would damage it.
  ASSERT_EQ(m_store.Store(pop, u"pässwörd 𠮷"), SecretStatus::Ok);
  ASSERT_EQ(m_store.Store(smtp, u"smtp"), SecretStatus::Ok);
  SecretReadResult read = m_store.Read(pop);
  ASSERT_EQ(read.status, SecretStatus::Ok);
  EXPECT_EQ(read.secret, u"pässwörd 𠮷");
  EXPECT_EQ(m_store.Read(smtp).secret, u"smtp");

  EXPECT_EQ(m_store.Change(pop, u"changed"), SecretStatus::Ok);
  EXPECT_EQ(m_store.Read(pop).secret, u"changed");

  EXPECT_EQ(m_store.Remove(pop), SecretStatus::Ok);
  EXPECT_EQ(m_store.Read(pop).status, SecretStatus::NotFound);
  EXPECT_EQ(m_store.Read(smtp).secret, u"smtp") << "removing one role keeps the other";
  EXPECT_EQ(m_store.Remove(smtp), SecretStatus::Ok);
}

TEST_F(WithKeyring, ASecondStoreObjectSeesTheSameKeyring) {
  const SecretKey dialUp{u"", SecretRole::DialUpPassword};
  ASSERT_EQ(m_store.Store(dialUp, u"ras"), SecretStatus::Ok);
  QtKeychainSecretStore other(u"Taruvo test");
  EXPECT_EQ(other.Read(dialUp).secret, u"ras");
  // The service name is part of what identifies an entry: the same key under another name finds
  // nothing.
  QtKeychainSecretStore otherService(u"Taruvo other folder");
  EXPECT_EQ(otherService.Read(dialUp).status, SecretStatus::NotFound);
  EXPECT_EQ(m_store.Remove(dialUp), SecretStatus::Ok);
}

TEST_F(WithKeyring, WorksFromAThreadOtherThanTheMainThread) {
  const SecretKey entry{u"provider", SecretRole::DialUpEntryPassword};
  // Starts as a failure, so a worker that never got its answer cannot pass the check below.
  SecretStatus stored = SecretStatus::Failed;
  SecretReadResult read;
  // Set last by the worker, after both plain results are written. The loop below ends on it and
  // must keep turning until then.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    stored = m_store.Store(entry, u"from a worker");
    read = m_store.Read(entry);
    done = true;
  });
  // The application thread keeps its event loop turning, as in the program.
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Joining comes before the checks: the worker writes to locals of this function, and destroying
  // a thread that is still joinable ends the process.
  worker.join();
  EXPECT_EQ(stored, SecretStatus::Ok);
  EXPECT_EQ(read.secret, u"from a worker");
  EXPECT_EQ(m_store.Remove(entry), SecretStatus::Ok);
}

TEST(WithoutKeyring, EveryCallSaysNoKeyringAndNothingReachesTheDisk) {
  if (TestHome().empty()) GTEST_SKIP() << "run through scripts/with-test-keyring.sh --no-keyring";
  // Taken before any store exists, so a file made by a constructor would show up in the comparison
  // at the end too.
  std::set<fs::path> before = FilesUnder(TestHome());
  const SecretKey pop{u"account", SecretRole::Pop3Password};

  QtKeychainSecretStore keyring(u"Taruvo test");
  EXPECT_EQ(keyring.Store(pop, u"never on disk"), SecretStatus::NoKeyring);
  EXPECT_EQ(keyring.Read(pop).status, SecretStatus::NoKeyring);

  // What the program installs: the password is kept for the run only.
  KeyringOrMemorySecretStore store(std::make_unique<QtKeychainSecretStore>(u"Taruvo test"));
  // The same call that gave NoKeyring above succeeds here, so callers learn of the missing keyring
  // from KeyringMissing and not from the status.
  EXPECT_EQ(store.Store(pop, u"never on disk"), SecretStatus::Ok);
  EXPECT_TRUE(store.KeyringMissing());
  EXPECT_EQ(store.Read(pop).secret, u"never on disk");

  EXPECT_EQ(FilesUnder(TestHome()), before);
}

}  // namespace
}  // namespace taruvo
