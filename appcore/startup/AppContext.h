// The process-wide state of the application core, owned by main: the data
// folder, the settings, the workspace list and the secret store. It is built
// once, before anything that uses it, and torn down after the application's
// exit processing; nothing here is a scattered static.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>

#include "appcore/settings/SettingsFile.h"
#include "appcore/workspace/CWSList.h"
#include "foundation/settings/AppSettings.h"
#include "platform/services/SecretStore.h"

namespace taruvo {

class AppContext {
 public:
  // keyring may be null (no keyring: secrets are kept for the run only). The
  // context installs its secret store as the current one while it lives.
  AppContext(std::filesystem::path dataFolder, std::unique_ptr<SecretStore> keyring);
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  const std::filesystem::path& DataFolder() const { return m_dataFolder; }
  AppSettings& Settings() { return m_settings; }
  CWSList& Workspace() { return m_workspace; }
  KeyringOrMemorySecretStore& Secrets() { return m_secrets; }

  // Creates the data folder (0700) when missing, registers the archive
  // classes, loads SETTING.DAT and moves passwords found in the old
  // scrambled form into the keyring; when any were found, the settings are
  // saved at once so that the scrambled text leaves both generation files.
  [[nodiscard]] LoadSettingsResult LoadSettingsAtStartup();

  // Saves SETTING.DAT now, for a choice that must outlast a crash. A
  // password still in the old scrambled form (no keyring took it) keeps its
  // line as it was.
  [[nodiscard]] bool SaveSettingsNow();

  // The saving of a normal exit: SETTING.DAT, then (when start-up completed)
  // the day's recovery point. False when SETTING.DAT could not be written.
  [[nodiscard]] bool SaveAtExit(bool startupCompleted, std::time_t now);

 private:
  std::filesystem::path m_dataFolder;
  AppSettings m_settings;
  CWSList m_workspace;
  KeyringOrMemorySecretStore m_secrets;
  SecretStore* m_previousStore = nullptr;
};

}  // namespace taruvo
