// The keyring-independent parts of secret storage: the role names, the
// in-memory store and the keyring-or-memory fallback.
#include "platform/services/SecretStore.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

std::string_view SecretRoleName(SecretRole role) {
  switch (role) {
    case SecretRole::Pop3Password: return "pop3-password";
    case SecretRole::SmtpPassword: return "smtp-password";
    case SecretRole::DialUpPassword: return "dialup-password";
    case SecretRole::DialUpEntryPassword: return "dialup-entry-password";
  }
  return "unknown";
}

void WipeSecret(std::u16string& secret) {
  // volatile keeps the compiler from dropping stores to memory that is freed next.
  volatile char16_t* p = secret.data();
  for (size_t i = 0; i < secret.size(); ++i) p[i] = u'\0';
  secret.clear();
}

// Reads first so that a missing key or a keyring that does not answer returns its own status with
// nothing stored. Only the status matters here, so the old secret is wiped at once.
SecretStatus SecretStore::Change(const SecretKey& key, std::u16string_view secret) {
  SecretReadResult old = Read(key);
  WipeSecret(old.secret);
  if (old.status != SecretStatus::Ok) return old.status;
  return Store(key, secret);
}

MemorySecretStore::~MemorySecretStore() {
  for (auto& entry : m_secrets) WipeSecret(entry.second);
}

SecretStatus MemorySecretStore::Store(const SecretKey& key, std::u16string_view secret) {
  std::lock_guard lock(m_mutex);
  // A new key gets an empty entry here, so creating and replacing share one path. The wipe must
  // come before the assign: a longer text can move to a new buffer and free the old one with its
  // characters still in it.
  std::u16string& slot = m_secrets[key];
  WipeSecret(slot);
  slot.assign(secret);
  return SecretStatus::Ok;
}

SecretReadResult MemorySecretStore::Read(const SecretKey& key) {
  std::lock_guard lock(m_mutex);
  auto it = m_secrets.find(key);
  if (it == m_secrets.end()) return {SecretStatus::NotFound, {}};
  // The caller gets its own copy and has to wipe it, as Change does.
  return {SecretStatus::Ok, it->second};
}

SecretStatus MemorySecretStore::Remove(const SecretKey& key) {
  std::lock_guard lock(m_mutex);
  auto it = m_secrets.find(key);
  if (it == m_secrets.end()) return SecretStatus::NotFound;
  WipeSecret(it->second);
  m_secrets.erase(it);
  return SecretStatus::Ok;
}

SecretStatus KeyringOrMemorySecretStore::Store(const SecretKey& key, std::u16string_view secret) {
  SecretStatus status = m_keyring ? m_keyring->Store(key, secret) : SecretStatus::NoKeyring;
  // Follows the latest keyring answer, so a later success clears it again.
  m_keyringMissing = status == SecretStatus::NoKeyring;
  if (status == SecretStatus::Ok) {
    // The keyring holds it now; an older copy of this run must not shadow it.
    (void)m_memory.Remove(key);
    return status;
  }
  // Only NoKeyring leads to memory; Failed goes back to the caller and the new secret is not kept.
  if (status == SecretStatus::NoKeyring) return m_memory.Store(key, secret);
  return status;
}

SecretReadResult KeyringOrMemorySecretStore::Read(const SecretKey& key) {
  SecretReadResult kept = m_memory.Read(key);
  // A hit in memory returns without asking the keyring, so m_keyringMissing keeps its earlier
  // value.
  if (kept.status == SecretStatus::Ok) return kept;
  if (!m_keyring) {
    m_keyringMissing = true;
    return {SecretStatus::NoKeyring, {}};
  }
  SecretReadResult result = m_keyring->Read(key);
  m_keyringMissing = result.status == SecretStatus::NoKeyring;
  return result;
}

SecretStatus KeyringOrMemorySecretStore::Remove(const SecretKey& key) {
  SecretStatus kept = m_memory.Remove(key);
  SecretStatus status = m_keyring ? m_keyring->Remove(key) : SecretStatus::NoKeyring;
  m_keyringMissing = status == SecretStatus::NoKeyring;
  // Both places are tried, since a copy left in the keyring would answer the next Read. Removed
  // from memory plus NotFound or NoKeyring gives Ok; Failed is reported even when the memory copy
  // went.
  if (kept == SecretStatus::Ok && status != SecretStatus::Failed) return SecretStatus::Ok;
  return status;
}

namespace {

// Built on first use, so other static initializers can already call it. The store comes before the
// slot that points to it and is therefore destroyed after it.
ProcessService<SecretStore>& SecretStoreSlot() {
  static MemorySecretStore store;
  static ProcessService<SecretStore> slot(store);
  return slot;
}

}  // namespace

SecretStore& CurrentSecretStore() { return SecretStoreSlot().Current(); }

SecretStore* SetCurrentSecretStore(SecretStore* store) { return SecretStoreSlot().Install(store); }

}  // namespace taruvo
