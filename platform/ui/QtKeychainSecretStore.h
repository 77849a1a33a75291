// The desktop keyring (the Secret Service on Linux) behind SecretStore,
// through QtKeychain. Never falls back to a file: where no keyring answers,
// every call says NoKeyring.
#pragma once

#include <string>

#include "platform/services/SecretStore.h"

namespace taruvo {

class QtKeychainSecretStore : public SecretStore {
 public:
  // service names the program (and data folder) in the keyring; the entry
  // key inside it is role and account.
  explicit QtKeychainSecretStore(std::u16string service);

  // Each call waits for the keyring's answer. A call from a thread other
  // than the application's is carried out on the application thread, which
  // must be running its event loop meanwhile (never call from a thread the
  // user-interface thread is waiting for).
  [[nodiscard]] SecretStatus Store(const SecretKey& key, std::u16string_view secret) override;
  [[nodiscard]] SecretReadResult Read(const SecretKey& key) override;
  [[nodiscard]] SecretStatus Remove(const SecretKey& key) override;

 private:
  std::u16string m_service;
};

}  // namespace taruvo
