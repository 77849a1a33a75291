// Putting the payload's files in place (what the installer's progress
// window waits for): extract them into a work folder beside their target,
// keep the old files, then rename each new file over its target. A failure
// at any step puts every old file back and removes what this run created
// (its work folders, and for a new installation its new folders), so a
// failed run never leaves old and new files mixed.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/PayloadLocator.h"

namespace taruvo {

struct InstallTarget {
  // Where the program's files go; created with its missing parents.
  std::filesystem::path programFolder;
  // A new installation's data folder, created (mode 0700) inside its
  // existing parent; empty for an update, whose data stays where it is.
  std::filesystem::path newDataFolder;
};

// Called before each step ("extract", "keep", "replace", "commit") and
// before each file of "extract" and "replace"; false makes that step fail
// as a refusal of the system would. For tests that inject failures and
// kill the process between steps.
using InstallStepHook = std::function<bool(std::string_view step)>;

class StagedInstall {
 public:
  StagedInstall(const PayloadSource& source, const LocatedPayload& payload, InstallTarget target);

  // ExtractAndCopy: nothing on success, else the failure text to show.
  std::optional<std::u16string> Run();

  void SetStepHook(InstallStepHook hook) { m_hook = std::move(hook); }
  // The names written, in archive order (after Run).
  const std::vector<std::string>& Names() const { return m_names; }

 private:
  std::optional<std::u16string> CreateFolders();
  std::optional<std::u16string> Extract();
  std::optional<std::u16string> CheckTargets();
  std::optional<std::u16string> Replace();
  std::u16string Fail(std::u16string text);
  bool Hook(std::string_view step) { return !m_hook || m_hook(step); }

  const PayloadSource& m_source;
  const LocatedPayload& m_payload;
  InstallTarget m_target;
  InstallStepHook m_hook;
  int m_programFd = -1;
  std::string m_stageName;
  std::string m_keepName;
  // Folders this run made, the outermost first.
  std::vector<std::filesystem::path> m_createdFolders;
  std::vector<std::string> m_names;
};

}  // namespace taruvo
