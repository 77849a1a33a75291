// Asking the keyring whether it is there.
#include "appcore/settings/KeyringPresence.h"

#include "platform/services/SecretStore.h"

namespace taruvo {

bool PasswordsKeptForRunOnly(KeyringOrMemorySecretStore& secrets) {
  if (!secrets.HasKeyring()) return true;
  // A key no account has: the keyring answers "not found" when it runs.
  const SecretReadResult probe = secrets.Read({u"", SecretRole::Pop3Password});
  return probe.status == SecretStatus::NoKeyring;
}

}  // namespace taruvo
