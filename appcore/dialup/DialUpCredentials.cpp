// The dial-up passwords in the keyring.
#include "appcore/dialup/DialUpCredentials.h"

#include "foundation/settings/AppSettings.h"
#include "platform/services/SecretStore.h"

namespace taruvo {

namespace {

SecretKey EntryKey(const std::u16string& name) { return {name, SecretRole::DialUpEntryPassword}; }
const SecretKey kSharedKey{u"", SecretRole::DialUpPassword};

// Only the store with a memory fallback can report a missing keyring. For another kind of store
// the answer is false, and its own status decides.
bool KeyringMissing(SecretStore& store) {
  auto* fallback = dynamic_cast<KeyringOrMemorySecretStore*>(&store);
  return fallback != nullptr && (!fallback->HasKeyring() || fallback->KeyringMissing());
}

// Stores or removes one secret; true when the keyring holds what was asked.
bool PutSecret(SecretStore& store, const SecretKey& key, std::u16string_view secret) {
  if (secret.empty()) {
    // Nothing to remove is as good as removed: either way the keyring holds no secret for this
    // key.
    const SecretStatus status = store.Remove(key);
    return status == SecretStatus::Ok || status == SecretStatus::NotFound;
  }
  // An Ok alone is not enough, because the fallback store may have kept the secret in memory for
  // this run only. The keyring is therefore asked about after the store call.
  return store.Store(key, secret) == SecretStatus::Ok && !KeyringMissing(store);
}

std::vector<std::u16string> LinesWithoutPasswords(const CDUNPWDArray& entries) {
  std::vector<std::u16string> lines;
  for (size_t i = 0; i < entries.Size(); ++i) lines.push_back(FormatDialUpPasswordEntry(entries[i], u""));
  return lines;
}

// The entries of the settings' lines, a later line for an entry replacing
// an earlier one; passwords only as the lines hold them.
CDUNPWDArray EntriesOfLines(const AppSettings& settings) {
  // CopyFrom replaces the whole record. If a DUNPWD line holds a password and a DUNPWDU line for
  // the same entry holds none, the merged record has none and passwordFromLine is false, so the
  // password is looked up in the keyring.
  CDUNPWDArray entries;
  const auto take = [&entries](const std::vector<std::u16string>& lines, bool legacy) {
    for (const std::u16string& line : lines) {
      CDUNPWDData record;
      const bool parsed = legacy ? ParseLegacyDialUpPasswordEntry(record, line) : ParseDialUpPasswordEntry(record, line);
      if (parsed) entries.Find(record.entryName, true)->CopyFrom(record);
    }
  };
  // The older lines go first so that the newer ones win.
  take(settings.DUNPWD, true);
  take(settings.DUNPWDU, false);
  return entries;
}

}  // namespace

DialUpCredentials::~DialUpCredentials() { WipeSecret(sharedPassword); }

DialUpCredentials LoadDialUpCredentials(const AppSettings& settings, SecretStore& store) {
  DialUpCredentials credentials;
  credentials.entries = EntriesOfLines(settings);
  for (size_t i = 0; i < credentials.entries.Size(); ++i) {
    CDUNPWDData& record = credentials.entries[i];
    // A password still in its line has not been moved yet, so it takes precedence over what the
    // keyring may hold.
    if (record.passwordFromLine) continue;
    SecretReadResult read = store.Read(EntryKey(record.entryName));
    // With any other status the password stays empty, and the entry is still listed.
    if (read.status == SecretStatus::Ok) record.password = std::move(read.secret);
  }
  SecretReadResult shared = store.Read(kSharedKey);
  if (shared.status == SecretStatus::Ok) credentials.sharedPassword = std::move(shared.secret);
  credentials.keyringMissing = KeyringMissing(store);
  return credentials;
}

DialCredentials ChooseDialCredentials(const AppSettings& settings, SecretStore& store) {
  if (settings.OneRASInfo == 0) {
    DialUpCredentials credentials = LoadDialUpCredentials(settings, store);
    // A kept entry is used even when its user name or password is empty; the shared pair serves
    // only when no entry has this name.
    if (CDUNPWDData* entry = credentials.entries.Find(settings.ConnectionName, false)) {
      return {entry->userName, std::move(entry->password)};
    }
  }
  DialCredentials shared{settings.RASUserName, {}};
  SecretReadResult read = store.Read(kSharedKey);
  if (read.status == SecretStatus::Ok) shared.password = std::move(read.secret);
  return shared;
}

bool StoreDialUpCredentials(AppSettings& settings, SecretStore& store, const CDUNPWDArray& before,
                            const CDUNPWDArray& entries, std::u16string_view sharedPassword) {
  bool allInKeyring = true;
  // A copy, because Find is not const and entries is.
  CDUNPWDArray remaining = entries;
  for (size_t i = 0; i < before.Size(); ++i) {
    if (remaining.Find(before[i].entryName, false) == nullptr) (void)store.Remove(EntryKey(before[i].entryName));
  }
  for (size_t i = 0; i < entries.Size(); ++i) {
    // PutSecret stands left of && so that it runs for the remaining entries after one has failed.
    allInKeyring = PutSecret(store, EntryKey(entries[i].entryName), entries[i].password) && allInKeyring;
  }
  // The lines lose their passwords even when the keyring refused some; the return value is how the
  // caller learns of it.
  settings.DUNPWDU = LinesWithoutPasswords(entries);
  settings.DUNPWD.clear();
  const bool sharedInKeyring = PutSecret(store, kSharedKey, sharedPassword);
  // Removing an empty shared password succeeds too, but leaves nothing in the keyring to point to.
  settings.RASPasswordInKeyring = sharedInKeyring && !sharedPassword.empty();
  // The scrambled line held the password this one replaces: it goes either way.
  WipeSecret(settings.KeptScrambledDialUpLine);
  settings.KeptScrambledDialUpLine.clear();
  return allInKeyring && sharedInKeyring;
}

bool MigrateDialUpEntryPasswords(AppSettings& settings, SecretStore& store) {
  if (settings.DUNPWD.empty() && settings.DUNPWDU.empty()) return false;
  const CDUNPWDArray entries = EntriesOfLines(settings);
  // Lines in the older form are reason enough to rewrite, even without a password in them. DUNPWDU
  // lines count only when one still holds a password, so settings already migrated give false and
  // are not saved again.
  bool found = !settings.DUNPWD.empty();
  bool allInKeyring = true;
  for (size_t i = 0; i < entries.Size(); ++i) {
    const CDUNPWDData& record = entries[i];
    if (!record.passwordFromLine) continue;
    found = true;
    allInKeyring = PutSecret(store, EntryKey(record.entryName), record.password) && allInKeyring;
  }
  // One refused password keeps all the lines, including those whose passwords were stored, so the
  // next call can try the whole set again.
  if (!found || !allInKeyring) return false;
  settings.DUNPWDU = LinesWithoutPasswords(entries);
  settings.DUNPWD.clear();
  return true;
}

}  // namespace taruvo
