// Whether a keyring keeps the passwords the user types, asked before the
// account pages open: without one, the pages say that a password is kept
// for this run only.
#pragma once

namespace taruvo {

class KeyringOrMemorySecretStore;

// True when no keyring answers (none given, none running, or refused).
bool PasswordsKeptForRunOnly(KeyringOrMemorySecretStore& secrets);

}  // namespace taruvo
