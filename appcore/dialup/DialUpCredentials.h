// Where the dial-up passwords live: the shared one and each entry's in the
// keyring (SecretRole::DialUpPassword and DialUpEntryPassword, keyed by the
// entry's name); SETTING.DAT keeps the user names and the entries' lines
// without any password. Passwords found in the scrambled lines of older
// versions are moved into the keyring once.
#pragma once

#include <string>

#include "appcore/dialup/CDUNPWDArray.h"

namespace taruvo {

struct AppSettings;
class SecretStore;

struct DialUpCredentials {
  CDUNPWDArray entries;
  std::u16string sharedPassword;
  // No keyring answered: a password given now lasts for this run only.
  bool keyringMissing = false;
  ~DialUpCredentials();
};

// The entries of the settings' lines (a later line for the same entry
// replaces an earlier one), each password from the keyring unless its line
// still held one, and the shared password.
DialUpCredentials LoadDialUpCredentials(const AppSettings& settings, SecretStore& store);

// The user name and password an access dials with: with OneRASInfo off
// those kept for the entry of ConnectionName, where there are any; else
// RASUserName and the shared password.
struct DialCredentials {
  std::u16string user;
  std::u16string password;
};
DialCredentials ChooseDialCredentials(const AppSettings& settings, SecretStore& store);

// Puts the passwords into the store (an empty one removes its secret, and
// so does an entry that before had and entries no longer has), the entries'
// lines without passwords into the settings, and drops the older lines and
// the scrambled shared line. True when every password went to the keyring.
bool StoreDialUpCredentials(AppSettings& settings, SecretStore& store, const CDUNPWDArray& before,
                            const CDUNPWDArray& entries, std::u16string_view sharedPassword);

// At start-up: the entries' passwords still in scrambled lines go to the
// keyring; when it took them all, the lines are rewritten without them and
// true says that the settings should be saved. Without a keyring the lines
// stay as they are (the store keeps the passwords for the run).
bool MigrateDialUpEntryPasswords(AppSettings& settings, SecretStore& store);

}  // namespace taruvo
