// Reading and writing SETTING.DAT: every key's default, its reading rule and
// clamp, and the one fixed order in which the keys are written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/settings/AppSettings.h"
#include "platform/services/SecretStore.h"

namespace taruvo {

inline constexpr char16_t kSettingsFileName[] = u"SETTING.DAT";
// A settings file this large is not one the program wrote: it is treated as
// damaged rather than read into memory.
inline constexpr uintmax_t kMaxSettingsFileBytes = 4 * 1024 * 1024;

// Puts every setting to its default (the clear-new time to now).
void ResetSettings(AppSettings& settings);

// A password found in the scrambled form of the Windows program, to be moved
// into the keyring (MigrateLegacySecrets) and then never written again.
struct LegacySecret {
  SecretKey key;
  std::u16string secret;
};

struct LoadSettingsResult {
  enum class State {
    Loaded,   // read; the settings hold what it says
    Absent,   // no generation exists: a first run
    Damaged,  // generations exist but none could be read: the user was told,
              // the files were kept aside (keptAside) and the defaults hold
  };
  State state = State::Absent;
  std::vector<std::filesystem::path> keptAside;
  std::vector<LegacySecret> legacySecrets;
  // The file held a scrambled start-up password; it is now hashed in the
  // settings, and the file should be saved at once so the old form goes.
  bool legacyStartPassword = false;

  // What start-up takes for a first run.
  bool IsFirstRun() const { return state == State::Absent; }
  ~LoadSettingsResult();
};

// Resets, then reads SETTING.DAT of the data folder. Never throws.
[[nodiscard]] LoadSettingsResult LoadSettings(AppSettings& settings, const std::filesystem::path& dataFolder);

// Writes the whole file in the fixed order (both generations). LastRunVersion
// is written as this program's version and UserDirectory as dataFolder,
// whatever the settings hold. False when a generation could not be written.
[[nodiscard]] bool SaveSettings(const AppSettings& settings, const std::filesystem::path& dataFolder);

// The text SaveSettings writes (without the byte-order mark), for tests and
// for the fixed-order check.
std::u16string SettingsText(const AppSettings& settings, const std::filesystem::path& dataFolder);
// Applies one settings text as LoadSettings applies a file's lines (after a
// reset by the caller); the legacy secrets found go to result.
void ApplySettingsText(AppSettings& settings, std::u16string_view text, LoadSettingsResult& result);

// Moves the passwords found in the old scrambled form into store. Each one
// the keyring took is marked in the settings and wiped from memory; with no
// keyring the store keeps it for the run. The caller saves the settings
// afterwards, which removes the scrambled text from both generation files.
// True when every secret went into the keyring.
[[nodiscard]] bool MigrateLegacySecrets(AppSettings& settings, LoadSettingsResult& result, SecretStore& store);

}  // namespace taruvo
