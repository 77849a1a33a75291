// The steps of putting the payload in place.
#include "setup/StagedInstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/files/OpenedFolder.h"
#include "platform/text/WideText.h"
#include "setup/ExtractedFiles.h"
#include "setup/FolderSearch.h"
#include "setup/KeptFiles.h"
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

// The work folder beside the program folder: hidden, and named after it.
std::string StagePrefix(const std::filesystem::path& folder) { return "." + folder.filename().string() + "."; }

std::u16string CopyFailedText(int error) {
  return FormatSetupText(kMsgCopyFailed, error, kMsgCopyFailedHint);
}

// The work folder parent/name opened and locked as in use by this run; -1
// when it cannot be.
int HeldWorkFolder(int parent, const std::string& name) {
  const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!HoldWorkFolder(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

StagedInstall::StagedInstall(const PayloadSource& source, const LocatedPayload& payload, InstallTarget target)
    : m_source(source), m_payload(payload), m_target(std::move(target)) {}

std::optional<std::u16string> StagedInstall::Run() {
  if (auto failed = CreateFolders()) return failed;
  if (auto failed = ClearLeftovers()) return failed;
  bool exchanged = false;
  if (auto failed = ExchangeFolders(exchanged)) return failed;
  if (!exchanged) {
    if (auto failed = ReplaceInPlace()) return failed;
  }
  CloseFolders();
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
  // A program folder given as a link stays a link to the folder the new
  // files are exchanged into.
  char* real = realpath(m_target.programFolder.c_str(), nullptr);
  if (real == nullptr) return Fail(std::u16string(kMsgCannotCreateFolder));
  m_realFolder = real;
  free(real);
  OpenParentFolder();
  return std::nullopt;
}

void StagedInstall::OpenParentFolder() {
  const std::filesystem::path parent = m_realFolder.parent_path();
  const std::string name = m_realFolder.filename().string();
  if (name.empty() || parent == m_realFolder) return;
  const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Only the very folder opened, on its parent's volume, can be exchanged
  // there: a volume mounted on it would not move with the rename.
  struct stat program {};
  struct stat named {};
  struct stat parentInfo {};
  if (fstat(m_programFd, &program) != 0 || fstat(fd, &parentInfo) != 0 ||
      fstatat(fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != program.st_dev ||
      named.st_ino != program.st_ino || parentInfo.st_dev != program.st_dev) {
    close(fd);
    return;
  }
  m_parentFd = fd;
}

std::optional<std::u16string> StagedInstall::ClearLeftovers() {
  const bool update = m_target.newDataFolder.empty();
  // A work folder (or the old files kept in one) looks like an installation
  // but is none: an update there would leave the real folder as it was.
  if (update && LiesInWorkFolder(m_realFolder)) return Fail(std::u16string(kMsgNoProgramInFolder));
  // An update cut off by a kill is undone (file by file) or dropped (a
  // folder made beside this one) before this one starts.
  RecoverInterruptedUpdates(m_programFd);
  if (m_parentFd >= 0) RemoveWorkFoldersOf(m_parentFd, StagePrefix(m_realFolder));
  if (update && !HoldsProgramFile(m_realFolder)) return Fail(std::u16string(kMsgNoProgramInFolder));
  return std::nullopt;
}

std::optional<std::u16string> StagedInstall::ExchangeFolders(bool& exchanged) {
  exchanged = false;
  if (m_parentFd < 0) return std::nullopt;
  m_stageName = CreateWorkFolder(m_parentFd, StagePrefix(m_realFolder));
  if (m_stageName.empty()) return std::nullopt;
  m_stageParentFd = m_parentFd;
  const UniqueFd stage = OpenSubfolder(m_parentFd, m_stageName.c_str());
  if (!stage.IsOpen()) return Fail(std::u16string(kMsgCannotCreateTemporary));
  if (auto failed = Extract(stage.Get())) return failed;
  if (auto failed = CheckTargets()) return failed;
  const std::set<std::string> payloadNames(m_names.begin(), m_names.end());
  const KeepResult kept = Hook("keep") ? KeepOtherEntries(m_programFd, stage.Get(), payloadNames,
                                                           [this] { return Hook("keep file"); })
                                         : KeepResult::Failed;
  if (kept == KeepResult::TooLarge) {
    DropStage();
    return std::nullopt;
  }
  if (kept == KeepResult::Failed) {
    const int error = errno;
    return Fail(CopyFailedText(error));
  }
  struct stat program {};
  if (!SyncStagedFiles(stage.Get(), m_names) || fstat(m_programFd, &program) != 0 ||
      fchmod(stage.Get(), program.st_mode & 07777) != 0 || fsync(stage.Get()) != 0 || !Hook("exchange")) {
    const int error = errno;
    return Fail(CopyFailedText(error));
  }
  if (renameat2(m_parentFd, m_stageName.c_str(), m_parentFd, m_realFolder.filename().c_str(), RENAME_EXCHANGE) != 0) {
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EXDEV || error == EBUSY) {
      DropStage();
      return std::nullopt;
    }
    return Fail(CopyFailedText(error));
  }
  // The new folder stands; the old one, now under the work folder's name,
  // only has to go, and a kill before it is gone leaves it to the next run.
  // m_programFd followed the old folder to that name.
  exchanged = true;
  (void)fsync(m_parentFd);
  (void)Hook("clean");
  const UniqueFd current = OpenSubfolder(m_parentFd, m_realFolder.filename().c_str());
  if (current.IsOpen()) MoveBackNewEntries(m_programFd, current.Get());
  RemoveWorkFolder(m_parentFd, m_stageName);
  m_stageName.clear();
  return std::nullopt;
}

void StagedInstall::DropStage() {
  RemoveWorkFolder(m_stageParentFd, m_stageName);
  m_stageName.clear();
  m_names.clear();
}

std::optional<std::u16string> StagedInstall::ReplaceInPlace() {
  m_stageName = CreateWorkFolder(m_programFd);
  if (m_stageName.empty()) return Fail(std::u16string(kMsgCannotCreateTemporary));
  m_stageParentFd = m_programFd;
  // Held while this run lasts: the program's start (which undoes an update
  // cut off in the program folder) leaves a held work folder alone.
  m_stageLockFd = HeldWorkFolder(m_programFd, m_stageName);
  if (m_stageLockFd < 0) return Fail(std::u16string(kMsgCannotCreateTemporary));
  const UniqueFd stage = OpenSubfolder(m_programFd, m_stageName.c_str());
  if (!stage.IsOpen()) return Fail(std::u16string(kMsgCannotCreateTemporary));
  if (auto failed = Extract(stage.Get())) return failed;
  if (auto failed = CheckTargets()) return failed;
  return Replace();
}

std::optional<std::u16string> StagedInstall::Extract(int stage) {
  if (!Hook("extract")) return Fail(std::u16string(kMsgCannotCreateTemporary));
  FolderEntrySink sink(stage);
  sink.SetBeforeEach([this] { return Hook("extract file"); });
  if (m_freeBytes) sink.SetFreeSpace(m_freeBytes);
  const int count = ExtractPayloadEntries(m_source, m_payload.EntryStart(), m_payload.header.entrySize, sink);
  m_names = sink.Names();
  // A damaged download is told as one (download it again); only what the
  // target folder refused asks for another folder.
  if (count == kPayloadFormatError || (count == kPayloadWriterFailed && sink.RefusedADamagedEntry())) {
    return Fail(std::u16string(kMsgExtractionError));
  }
  if (count < 0) return Fail(std::u16string(sink.RanOutOfSpace() ? kMsgNotEnoughSpace : kMsgCannotCreateTemporary));
  if (static_cast<uint32_t>(count) != m_payload.header.fileCount) return Fail(std::u16string(kMsgWrongFileCount));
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
  const UniqueFd stage = OpenSubfolder(m_stageParentFd, m_stageName.c_str());
  m_keepName = CreateWorkFolder(m_programFd);
  if (!stage.IsOpen() || m_keepName.empty()) return Fail(std::u16string(kMsgCannotCreateTemporary));
  m_keepLockFd = HeldWorkFolder(m_programFd, m_keepName);
  if (m_keepLockFd < 0) return Fail(std::u16string(kMsgCannotCreateTemporary));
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

void StagedInstall::CloseFolders() {
  if (m_stageParentFd >= 0 && !m_stageName.empty()) RemoveWorkFolder(m_stageParentFd, m_stageName);
  if (m_programFd >= 0 && !m_keepName.empty()) RemoveWorkFolder(m_programFd, m_keepName);
  m_stageName.clear();
  m_keepName.clear();
  m_stageParentFd = -1;
  for (int* fd : {&m_programFd, &m_parentFd, &m_stageLockFd, &m_keepLockFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

std::u16string StagedInstall::Fail(std::u16string text) {
  CloseFolders();
  // Folders this run made hold nothing of anyone else's: the innermost go first.
  for (auto folder = m_createdFolders.rbegin(); folder != m_createdFolders.rend(); ++folder) {
    (void)rmdir(folder->c_str());
  }
  m_createdFolders.clear();
  return text;
}

}  // namespace taruvo
