// The install step and the start of the installer.
#include "setup/SetupFlow.h"

#include "platform/services/UserPrompt.h"
#include "setup/SetupTexts.h"

namespace taruvo {

// Runs one install attempt from the user's confirmation to the closing question about the release
// notes. A refusal or a failed install ends the run early, and the result tells the caller which
// it was. Source, payload, windows and prompt are held by reference, so they must outlive the
// flow.
SetupFlow::SetupFlow(const PayloadSource& source, const LocatedPayload& payload, SetupWindows& windows,
                     UserPrompt& prompt)
    : m_source(source), m_payload(payload), m_windows(windows), m_prompt(prompt) {}

std::optional<std::u16string> SetupFlow::StartMessage(int locateCode) {
  if (locateCode == kPayloadFound) return std::nullopt;
  return FormatSetupText(kMsgDamagedInstaller, locateCode);
}

InstallResult SetupFlow::RunInstall(const InstallTarget& target) {
  if (!m_windows.ConfirmInstall(target)) return InstallResult::NotConfirmed;
  m_windows.ShowProgress();
  StagedInstall install(m_source, m_payload, target);
  install.SetStepHook(m_hook);
  const std::optional<std::u16string> failure = install.Run();
  // Taken down on success and failure alike, before any message or question appears.
  m_windows.HideProgress();
  if (failure) {
    m_prompt.Message(*failure, UserPrompt::Kind::Warning);
    return InstallResult::Failed;
  }
  if (!target.newDataFolder.empty()) {
    // The callback refers to the caller's target, so it may only be called while RunInstall is
    // still running. A shortcut that fails is reported but leaves the result at Installed.
    m_windows.ChooseShortcut([this, &target](ShortcutPlace place) { return MakeShortcut(place, target); });
  }
  if (m_prompt.YesNo(kMsgInstallDoneReleaseNotes, true)) {
    m_windows.OpenReleaseNotes(target.programFolder / std::string(kReleaseNotesFile));
  }
  return InstallResult::Installed;
}

bool SetupFlow::MakeShortcut(ShortcutPlace place, const InstallTarget& target) {
  const std::optional<std::u16string> failure = CreateProgramShortcut(place, target.programFolder, target.newDataFolder);
  if (failure) m_prompt.Message(*failure, UserPrompt::Kind::Warning);
  return !failure;
}

}  // namespace taruvo
