// The installer's steps between its dialogs, without widgets: the start
// (a damaged payload is reported before any dialog), the install step with
// its confirmation, progress, shortcut and release-notes question. The
// dialogs are reached through SetupWindows; messages and questions through
// a UserPrompt (whose windows carry the setup title).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "setup/PayloadLocator.h"
#include "setup/ProgramShortcut.h"
#include "setup/StagedInstall.h"

namespace taruvo {

class UserPrompt;

class SetupWindows {
 public:
  virtual ~SetupWindows() = default;
  // The confirmation: true only for "ｲﾝｽﾄｰﾙする".
  virtual bool ConfirmInstall(const InstallTarget& target) = 0;
  // The modeless "installing" note around the extraction.
  virtual void ShowProgress() = 0;
  virtual void HideProgress() = 0;
  // The shortcut dialog: offers the places until makeShortcut returns true.
  virtual void ChooseShortcut(const std::function<bool(ShortcutPlace)>& makeShortcut) = 0;
  // Hands the release notes to the desktop.
  virtual void OpenReleaseNotes(const std::filesystem::path& file) = 0;
};

// RunInstall's results: the dialog that asked stays open unless it is 1.
enum class InstallResult { NotConfirmed = 0, Installed = 1, Failed = 2 };

class SetupFlow {
 public:
  SetupFlow(const PayloadSource& source, const LocatedPayload& payload, SetupWindows& windows, UserPrompt& prompt);

  // The message a start with this payload shows instead of the main
  // dialog, or nothing when the payload was found.
  static std::optional<std::u16string> StartMessage(int locateCode);

  // Confirm, extract and copy, then (for a new installation) the shortcut,
  // then the release-notes question.
  InstallResult RunInstall(const InstallTarget& target);

  void SetStepHook(InstallStepHook hook) { m_hook = std::move(hook); }

 private:
  bool MakeShortcut(ShortcutPlace place, const InstallTarget& target);

  const PayloadSource& m_source;
  const LocatedPayload& m_payload;
  SetupWindows& m_windows;
  UserPrompt& m_prompt;
  InstallStepHook m_hook;
};

}  // namespace taruvo
