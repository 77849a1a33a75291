// Putting the payload's files in place (what the installer's progress
// window waits for): the new program folder is made whole beside the old
// one (the payload's files, and links to every other file the old folder
// holds), then the two folders are exchanged in one rename, so the program
// folder holds the old files or the new ones at every moment, also when
// the installer is killed. Where no exchange can be made (the parent
// folder is not writable, the program folder is a volume of its own or
// holds one, it holds more than a program folder does, the file system
// cannot exchange) the files are renamed one by one over their
// targets with the old ones kept in a journal, and a run cut off is undone
// by the next. A failure at any step keeps every old file and removes what
// this run created (its work folders, and for a new installation its new
// folders).
#pragma once

#include <cstdint>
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

// Called before each step and before each file of a step that takes them
// one by one: "extract", "extract file", "keep", "keep file", "exchange",
// "clean" (the exchange of folders); "extract", "extract file", "keep",
// "replace", "commit" (file by file); false makes that step fail as a
// refusal of the system would ("clean" cannot fail). For tests that inject
// failures and kill the process between steps.
using InstallStepHook = std::function<bool(std::string_view step)>;

class StagedInstall {
 public:
  StagedInstall(const PayloadSource& source, const LocatedPayload& payload, InstallTarget target);

  // ExtractAndCopy: nothing on success, else the failure text to show.
  std::optional<std::u16string> Run();

  void SetStepHook(InstallStepHook hook) { m_hook = std::move(hook); }
  // Where the free space of the folder extracted into is asked (its volume
  // unless set), so that a test can stand for a volume nearly full.
  void SetFreeSpace(std::function<uint64_t()> freeBytes) { m_freeBytes = std::move(freeBytes); }
  // The names written, in archive order (after Run).
  const std::vector<std::string>& Names() const { return m_names; }

 private:
  std::optional<std::u16string> CreateFolders();
  void OpenParentFolder();
  std::optional<std::u16string> ClearLeftovers();
  std::optional<std::u16string> ExchangeFolders(bool& exchanged);
  void DropStage();
  std::optional<std::u16string> ReplaceInPlace();
  std::optional<std::u16string> Extract(int stage);
  std::optional<std::u16string> CheckTargets();
  std::optional<std::u16string> Replace();
  void CloseFolders();
  std::u16string Fail(std::u16string text);
  bool Hook(std::string_view step) { return !m_hook || m_hook(step); }

  const PayloadSource& m_source;
  const LocatedPayload& m_payload;
  InstallTarget m_target;
  InstallStepHook m_hook;
  std::function<uint64_t()> m_freeBytes;
  int m_programFd = -1;
  // The program folder's real place (links resolved), and its parent
  // folder when the two folders can be exchanged there (else -1).
  std::filesystem::path m_realFolder;
  int m_parentFd = -1;
  // The folder the work folder m_stageName was made in: the parent or the
  // program folder.
  int m_stageParentFd = -1;
  std::string m_stageName;
  std::string m_keepName;
  // The work folders of a file-by-file update, opened and locked while the
  // run lasts (-1 when none).
  int m_stageLockFd = -1;
  int m_keepLockFd = -1;
  // Folders this run made, the outermost first.
  std::vector<std::filesystem::path> m_createdFolders;
  std::vector<std::string> m_names;
};

}  // namespace taruvo
