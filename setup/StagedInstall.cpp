// The steps of putting the payload in place.
#include "setup/StagedInstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/OpenedFolder.h"
#include "platform/text/WideText.h"
#include "setup/ExtractedFiles.h"
#include "setup/SetupTexts.h"
#include "setup/UpdateJournal.h"

namespace taruvo {

namespace {

// Creates folder and its missing parents (mode 0755), adding each made to
// created, outermost first. False when the folder is not there afterwards.
bool CreateWithParents(const std::filesystem::path& folder, std::vector<std::filesystem::path>& created) {
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (errno != ENOENT || folder == folder.parent_path()) return false;
  if (!CreateWithParents(folder.parent_path(), created)) return false;
  if (mkdir(folder.c_str(), 0755) != 0) return false;
  created.push_back(folder);
  return true;
}

// Data that reached the file system is flushed before the renames that
// show it under the program's names.
bool SyncStagedFiles(int stage, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const UniqueFd fd(openat(stage, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.IsOpen() || fsync(fd.Get()) != 0) return false;
  }
  return true;
}

std::u16string CopyFailedText(int error) {
  return FormatSetupText(kMsgCopyFailed, error, kMsgCopyFailedHint);
}

}  // namespace

StagedInstall::StagedInstall(const PayloadSource& source, const LocatedPayload& payload, InstallTarget target)
    : m_source(source), m_payload(payload), m_target(std::move(target)) {}

std::optional<std::u16string> StagedInstall::Run() {
  if (auto failed = CreateFolders()) return failed;
  if (auto failed = Extract()) return failed;
  if (auto failed = CheckTargets()) return failed;
  if (auto failed = Replace()) return failed;
  RemoveWorkFolder(m_programFd, m_stageName);
  RemoveWorkFolder(m_programFd, m_keepName);
  close(m_programFd);
  m_programFd = -1;
  return std::nullopt;
}

std::optional<std::u16string> StagedInstall::CreateFolders() {
  if (!m_target.newDataFolder.empty()) {
    if (mkdir(m_target.newDataFolder.c_str(), 0700) != 0) return Fail(std::u16string(kMsgCannotCreateFolder));
    m_createdFolders.push_back(m_target.newDataFolder);
  }
  if (!CreateWithParents(m_target.programFolder, m_createdFolders)) return Fail(std::u16string(kMsgCannotCreateFolder));
  m_programFd = open(m_target.programFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_programFd < 0) return Fail(std::u16string(kMsgCannotCreateFolder));
  // An update cut off by a kill is undone before this one starts.
  RecoverInterruptedUpdates(m_programFd);
  m_stageName = CreateWorkFolder(m_programFd);
  if (m_stageName.empty()) return Fail(std::u16string(kMsgCannotCreateTemporary));
  return std::nullopt;
}

std::optional<std::u16string> StagedInstall::Extract() {
  const UniqueFd stage = OpenSubfolder(m_programFd, m_stageName.c_str());
  if (!stage.IsOpen() || !Hook("extract")) return Fail(std::u16string(kMsgCannotCreateTemporary));
  FolderEntrySink sink(stage.Get());
  sink.SetBeforeEach([this] { return Hook("extract file"); });
  const int count = ExtractPayloadEntries(m_source, m_payload.EntryStart(), m_payload.header.entrySize, sink);
  m_names = sink.Names();
  if (count == kPayloadFormatError) return Fail(std::u16string(kMsgExtractionError));
  if (count < 0 || static_cast<uint32_t>(count) != m_payload.header.fileCount) {
    return Fail(std::u16string(kMsgCannotCreateTemporary));
  }
  return std::nullopt;
}

std::optional<std::u16string> StagedInstall::CheckTargets() {
  // Every name is looked at before any file is replaced, so a folder in the
  // way stops the installation with nothing changed.
  for (const std::string& name : m_names) {
    struct stat info {};
    if (fstatat(m_programFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
      return Fail(FormatSetupText(kMsgFolderInTheWay, 0, WideFromPath(m_target.programFolder / name)));
    }
  }
  return std::nullopt;
}

std::optional<std::u16string> StagedInstall::Replace() {
  const UniqueFd stage = OpenSubfolder(m_programFd, m_stageName.c_str());
  m_keepName = CreateWorkFolder(m_programFd);
  if (!stage.IsOpen() || m_keepName.empty()) return Fail(std::u16string(kMsgCannotCreateTemporary));
  const UniqueFd keep = OpenSubfolder(m_programFd, m_keepName.c_str());
  std::vector<JournalEntry> entries;
  if (!keep.IsOpen() || !Hook("keep") || !SaveOldFiles(m_programFd, keep.Get(), m_names, entries) ||
      !SyncStagedFiles(stage.Get(), m_names)) {
    const int error = errno;
    return Fail(CopyFailedText(error));
  }
  size_t copied = 0;
  for (const std::string& name : m_names) {
    if (!Hook("replace") || renameat(stage.Get(), name.c_str(), m_programFd, name.c_str()) != 0) {
      const int error = errno;
      RestoreOldFiles(m_programFd, keep.Get(), entries);
      return Fail(CopyFailedText(error));
    }
    ++copied;
  }
  if (copied != m_payload.header.fileCount) {
    RestoreOldFiles(m_programFd, keep.Get(), entries);
    return Fail(std::u16string(kMsgWrongFileCount));
  }
  // Once the list is gone the new files stand; until then a kill is undone
  // by the next run.
  if (!Hook("commit") || fsync(m_programFd) != 0 || !DropJournal(keep.Get())) {
    const int error = errno;
    RestoreOldFiles(m_programFd, keep.Get(), entries);
    return Fail(CopyFailedText(error));
  }
  return std::nullopt;
}

std::u16string StagedInstall::Fail(std::u16string text) {
  if (m_programFd >= 0) {
    if (!m_stageName.empty()) RemoveWorkFolder(m_programFd, m_stageName);
    if (!m_keepName.empty()) RemoveWorkFolder(m_programFd, m_keepName);
    close(m_programFd);
    m_programFd = -1;
  }
  // Folders this run made hold nothing of anyone else's: the innermost go first.
  for (auto folder = m_createdFolders.rbegin(); folder != m_createdFolders.rend(); ++folder) {
    (void)rmdir(folder->c_str());
  }
  m_createdFolders.clear();
  return text;
}

}  // namespace taruvo
