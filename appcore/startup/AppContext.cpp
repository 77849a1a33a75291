// Start-up and exit steps of the core that need several of its parts.
#include "appcore/startup/AppContext.h"

#include <sys/stat.h>

#include <system_error>

#include "appcore/dialup/DialUpCredentials.h"
#include "appcore/settings/RecoveryPoints.h"
#include "appcore/startup/ArchiveClasses.h"

namespace taruvo {

AppContext::AppContext(std::filesystem::path dataFolder, std::unique_ptr<SecretStore> keyring)
    : m_dataFolder(std::move(dataFolder)), m_secrets(std::move(keyring)) {
  ResetSettings(m_settings);
  m_previousStore = SetCurrentSecretStore(&m_secrets);
}

AppContext::~AppContext() { SetCurrentSecretStore(m_previousStore); }

LoadSettingsResult AppContext::LoadSettingsAtStartup() {
  std::error_code ec;
  if (!std::filesystem::exists(m_dataFolder, ec)) {
    std::filesystem::create_directories(m_dataFolder, ec);
    ::chmod(m_dataFolder.c_str(), 0700);
  }
  RegisterAllArchiveClasses();
  LoadSettingsResult result = LoadSettings(m_settings, m_dataFolder);
  const bool foundLegacy = !result.legacySecrets.empty() || result.legacyStartPassword;
  // Without a keyring the moved password lives only for this run; the file
  // keeps its scrambled line, and every save writes it back as it was.
  const bool allInKeyring = MigrateLegacySecrets(m_settings, result, m_secrets);
  const bool movedEntryPasswords = MigrateDialUpEntryPasswords(m_settings, m_secrets);
  if ((foundLegacy && allInKeyring) || movedEntryPasswords) (void)SaveSettings(m_settings, m_dataFolder);
  return result;
}

bool AppContext::SaveSettingsNow() { return SaveSettings(m_settings, m_dataFolder); }

bool AppContext::SaveAtExit(bool startupCompleted, std::time_t now) {
  if (!startupCompleted) return true;
  bool saved = SaveSettings(m_settings, m_dataFolder);
  WriteRecoveryPoint(m_dataFolder, m_settings.RecoverPoint != 0, m_settings.RecoverPointGenerations, now);
  return saved;
}

}  // namespace taruvo
