// Where passwords live: the desktop keyring, keyed by account and role. The
// settings files keep only a marker that a secret exists. Core code talks to
// this interface; the application installs the keyring implementation (Qt
// side), tests may install the in-memory one.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace taruvo {

// What a secret is for. The text names (SecretRoleName) are stored in the
// keyring as attributes, so they never change.
enum class SecretRole {
  Pop3Password,       // an account's receiving password ("PasswordU")
  SmtpPassword,       // an account's sending password ("SMTPPasswordU")
  DialUpPassword,     // the shared dial-up password ("RASPasswordU")
  DialUpEntryPassword // one dial-up entry's password ("DUNPWDU"); account = entry name
};

std::string_view SecretRoleName(SecretRole role);

struct SecretKey {
  // The account's name (or the dial-up entry's name); empty for the shared
  // dial-up password.
  std::u16string account;
  SecretRole role = SecretRole::Pop3Password;

  bool operator<(const SecretKey& other) const {
    return std::tie(account, role) < std::tie(other.account, other.role);
  }
  bool operator==(const SecretKey& other) const = default;
};

enum class SecretStatus {
  Ok,
  NotFound,    // the keyring answered: no such secret
  NoKeyring,   // no keyring answered (none running, locked and not unlocked, refused)
  Failed,      // the keyring answered with another error
};

struct SecretReadResult {
  SecretStatus status = SecretStatus::Failed;
  std::u16string secret;  // only with Ok
};

// Every call may block until the keyring answers (it may ask the user to
// unlock it). Implementations are safe to call from any thread. No call
// writes anything to disk itself, and none logs a secret.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // Creates or replaces the secret.
  [[nodiscard]] virtual SecretStatus Store(const SecretKey& key, std::u16string_view secret) = 0;
  [[nodiscard]] virtual SecretReadResult Read(const SecretKey& key) = 0;
  // Removing a secret that is not there is NotFound, not a failure.
  [[nodiscard]] virtual SecretStatus Remove(const SecretKey& key) = 0;

  // Replaces a secret that exists; NotFound (and nothing stored) when none does.
  [[nodiscard]] SecretStatus Change(const SecretKey& key, std::u16string_view secret);
};

// Secrets held in this process only, wiped when removed or when the store
// goes. It is what the program keeps for the run when no keyring answers (the
// user is asked again at the next start), and what tests of other folders use.
class MemorySecretStore : public SecretStore {
 public:
  MemorySecretStore() = default;
  ~MemorySecretStore() override;
  MemorySecretStore(const MemorySecretStore&) = delete;
  MemorySecretStore& operator=(const MemorySecretStore&) = delete;

  [[nodiscard]] SecretStatus Store(const SecretKey& key, std::u16string_view secret) override;
  [[nodiscard]] SecretReadResult Read(const SecretKey& key) override;
  [[nodiscard]] SecretStatus Remove(const SecretKey& key) override;

 private:
  std::mutex m_mutex;
  std::map<SecretKey, std::u16string> m_secrets;
};

// The keyring first; when it does not answer, the secret is kept in memory
// for the run and never written anywhere else. Reads look in memory first
// (a secret kept there is the newest one the user gave in this run).
class KeyringOrMemorySecretStore : public SecretStore {
 public:
  explicit KeyringOrMemorySecretStore(std::unique_ptr<SecretStore> keyring)
      : m_keyring(std::move(keyring)) {}

  [[nodiscard]] SecretStatus Store(const SecretKey& key, std::u16string_view secret) override;
  [[nodiscard]] SecretReadResult Read(const SecretKey& key) override;
  [[nodiscard]] SecretStatus Remove(const SecretKey& key) override;

  // True when the last answer of the keyring was NoKeyring: callers tell the
  // user that the password will be asked for again next time.
  bool KeyringMissing() const { return m_keyringMissing.load(); }
  // False when the program runs without any keyring (none was given).
  bool HasKeyring() const { return m_keyring != nullptr; }

 private:
  std::unique_ptr<SecretStore> m_keyring;
  MemorySecretStore m_memory;
  std::atomic<bool> m_keyringMissing{false};
};

// Overwrites the characters of a secret before its storage is released.
void WipeSecret(std::u16string& secret);

// The store core code uses. Without one installed, a process-wide
// MemorySecretStore answers (nothing survives the run).
SecretStore& CurrentSecretStore();
// Installs a store (null restores the memory one) and returns the previous one.
SecretStore* SetCurrentSecretStore(SecretStore* store);

}  // namespace taruvo
