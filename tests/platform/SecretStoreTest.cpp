// The in-memory secret store and the keyring-or-memory fallback when no
// keyring answers (the keyring itself is tested with a real Secret Service
// in tests/platform/ui).
#include "platform/services/SecretStore.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

// Both keys name the same account and differ only in role, so a store that looked up by account
// alone would mix up the two passwords.
const SecretKey kPop{u"仕事", SecretRole::Pop3Password};
const SecretKey kSmtp{u"仕事", SecretRole::SmtpPassword};

TEST(MemorySecretStoreTest, StoresReadsChangesAndRemovesByAccountAndRole) {
  MemorySecretStore store;
  EXPECT_EQ(store.Read(kPop).status, SecretStatus::NotFound);
  EXPECT_EQ(store.Change(kPop, u"x"), SecretStatus::NotFound);
  EXPECT_EQ(store.Read(kPop).status, SecretStatus::NotFound) << "Change must not create";

  // Both entries exist before the changes below, so changing and then removing kPop can be seen to
  // leave kSmtp as it was.
  ASSERT_EQ(store.Store(kPop, u"pässwörd"), SecretStatus::Ok);
  ASSERT_EQ(store.Store(kSmtp, u"smtp"), SecretStatus::Ok);
  EXPECT_EQ(store.Read(kPop).secret, u"pässwörd");
  EXPECT_EQ(store.Read(kSmtp).secret, u"smtp") << "roles of one account are apart";

  EXPECT_EQ(store.Change(kPop, u"new"), SecretStatus::Ok);
  EXPECT_EQ(store.Read(kPop).secret, u"new");

  EXPECT_EQ(store.Remove(kPop), SecretStatus::Ok);
  EXPECT_EQ(store.Read(kPop).status, SecretStatus::NotFound);
  EXPECT_EQ(store.Remove(kPop), SecretStatus::NotFound);
  EXPECT_EQ(store.Read(kSmtp).secret, u"smtp");
}

// With a null keyring, a read that finds nothing in memory reports NoKeyring rather than NotFound.
// Store still returns Ok because memory took the secret, so a caller has to ask KeyringMissing()
// to learn that it will not outlast the run.
TEST(KeyringOrMemorySecretStoreTest, WithoutKeyringKeepsTheSecretForTheRunOnly) {
  KeyringOrMemorySecretStore store(nullptr);
  EXPECT_EQ(store.Read(kPop).status, SecretStatus::NoKeyring);
  EXPECT_TRUE(store.KeyringMissing());

  EXPECT_EQ(store.Store(kPop, u"secret"), SecretStatus::Ok);
  EXPECT_TRUE(store.KeyringMissing()) << "the caller tells the user it is asked again next time";
  EXPECT_EQ(store.Read(kPop).secret, u"secret");
  EXPECT_EQ(store.Remove(kPop), SecretStatus::Ok);
  EXPECT_EQ(store.Read(kPop).status, SecretStatus::NoKeyring);
}

TEST(KeyringOrMemorySecretStoreTest, KeyringAnswersFirstAndMemoryCopyDoesNotShadowIt) {
  auto keyring = std::make_unique<MemorySecretStore>();
  // Taken before the move, which leaves the unique_ptr empty. Reading through it afterwards shows
  // that the secret reached the keyring itself and not just a copy in memory.
  MemorySecretStore* ring = keyring.get();
  KeyringOrMemorySecretStore store(std::move(keyring));
  ASSERT_EQ(store.Store(kPop, u"one"), SecretStatus::Ok);
  EXPECT_FALSE(store.KeyringMissing());
  EXPECT_EQ(ring->Read(kPop).secret, u"one");
  EXPECT_EQ(store.Read(kPop).secret, u"one");
}

TEST(SecretStoreTest, CurrentStoreDefaultsToMemoryAndCanBeReplaced) {
  MemorySecretStore mine;
  // The call returns the store it replaces. That one is put back at the end because mine is a
  // local and must not stay current after the test.
  SecretStore* before = SetCurrentSecretStore(&mine);
  ASSERT_EQ(CurrentSecretStore().Store(kPop, u"p"), SecretStatus::Ok);
  EXPECT_EQ(mine.Read(kPop).secret, u"p");
  SetCurrentSecretStore(before);
  EXPECT_NE(&CurrentSecretStore(), &mine);
}

// The names are compared as literals, so renaming one fails here even if all four stay distinct.
TEST(SecretStoreTest, RoleNamesAreDistinctAndStable) {
  EXPECT_EQ(SecretRoleName(SecretRole::Pop3Password), "pop3-password");
  EXPECT_EQ(SecretRoleName(SecretRole::SmtpPassword), "smtp-password");
  EXPECT_EQ(SecretRoleName(SecretRole::DialUpPassword), "dialup-password");
  EXPECT_EQ(SecretRoleName(SecretRole::DialUpEntryPassword), "dialup-entry-password");
}

}  // namespace
}  // namespace taruvo
