// Sibling, sync and rename.
#include "store/files/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/files/FileHandle.h"
#include "platform/files/FolderSync.h"
#include "platform/files/ShareLocks.h"
#include "store/files/KillPoints.h"

namespace taruvo {

std::filesystem::path ReplacementSibling(const std::filesystem::path& path) {
  std::filesystem::path sibling = path;
  sibling += ".tmp";
  return sibling;
}

namespace {

thread_local HeldFolderSyncs* t_heldFolderSyncs = nullptr;

void AddOnce(std::vector<std::filesystem::path>& folders, std::filesystem::path folder) {
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
}

// Writes bytes to a new file at path and syncs the file, not its folder;
// false (the file removed) when a step failed. The file stays open, and so
// share-locked, in `file`: whoever finds it meanwhile sees it being written.
bool WriteAndSyncFile(FileHandle& file, const std::filesystem::path& path, std::string_view bytes) {
  if (!file.Open(path, FileHandle::Access::ReadWrite, FileHandle::kDenyAll, FileHandle::Creation::CreateAlways,
                 false)) {
    return false;  // nothing was made that needs removing
  }
  bool ok = file.Write(bytes.data(), bytes.size());
  StoreKillPoint("replace-write");
  ok = ok && file.Sync();
  StoreKillPoint("replace-sync");
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    file.Close();
  }
  return ok;
}

}  // namespace

bool WriteSyncedFile(const std::filesystem::path& path, std::string_view bytes) {
  const NewFileBytes file{path, bytes};
  return WriteSyncedFiles(std::span<const NewFileBytes>(&file, 1));
}

bool WriteSyncedFiles(std::span<const NewFileBytes> files) {
  std::vector<FileHandle> handles(files.size());
  size_t made = 0;
  // Only what was made here is removed.
  const auto removeAll = [&] {
    for (size_t i = 0; i < made; ++i) {
      handles[i].Close();
      std::error_code ec;
      std::filesystem::remove(files[i].path, ec);
    }
    return false;
  };
  for (size_t i = 0; i < files.size(); ++i) {
    if (!handles[i].Open(files[i].path, FileHandle::Access::ReadWrite, FileHandle::kDenyAll,
                         FileHandle::Creation::CreateAlways, false)) {
      return removeAll();
    }
    made = i + 1;
    if (!handles[i].Write(files[i].bytes.data(), files[i].bytes.size())) return removeAll();
    StoreKillPoint("replace-write");
    handles[i].StartWriteBack();
  }
  for (FileHandle& handle : handles) {
    if (!handle.Sync()) return removeAll();
    StoreKillPoint("replace-sync");
    handle.Close();
  }
  std::vector<std::filesystem::path> folders;
  for (const NewFileBytes& file : files) folders.push_back(file.path.parent_path());
  return SyncFolders(folders) || removeAll();
}

bool SyncFolders(std::span<const std::filesystem::path> folders) {
  std::vector<std::filesystem::path> distinct;
  for (const std::filesystem::path& folder : folders) AddOnce(distinct, folder);
  bool synced = true;
  for (const std::filesystem::path& folder : distinct) synced = SyncFolder(folder) && synced;
  return synced;
}

HeldFolderSyncs::HeldFolderSyncs() : m_outer(t_heldFolderSyncs) { t_heldFolderSyncs = this; }

HeldFolderSyncs::~HeldFolderSyncs() {
  t_heldFolderSyncs = m_outer;
  // An outer holder still owes what was held here.
  if (m_outer != nullptr) {
    for (const std::filesystem::path& folder : m_folders) m_outer->Hold(folder);
  }
}

HeldFolderSyncs* HeldFolderSyncs::Current() { return t_heldFolderSyncs; }

void HeldFolderSyncs::Hold(const std::filesystem::path& folder) { AddOnce(m_folders, folder); }

bool RenameDurably(const std::filesystem::path& source, const std::filesystem::path& target) {
  if (std::rename(source.c_str(), target.c_str()) != 0) return false;
  StoreKillPoint("replace-rename");
  const bool synced = SyncFolder(target.parent_path());
  StoreKillPoint("replace-folder-sync");
  return synced;
}

bool ReplaceFileSafely(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path sibling = ReplacementSibling(path);
  // The sibling's own name need not survive a crash: only the rename's
  // does, and the folder is synced after it. It is held open up to its
  // rename, so that a clean-up (RemoveAbandonedSibling) leaves it alone.
  FileHandle file;
  if (!WriteAndSyncFile(file, sibling, bytes)) return false;
  if (std::rename(sibling.c_str(), path.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::remove(sibling, ec);
    return false;
  }
  file.Close();
  StoreKillPoint("replace-rename");
  if (HeldFolderSyncs* held = HeldFolderSyncs::Current(); held != nullptr) {
    held->Hold(path.parent_path());
    return true;
  }
  // The new file is in place; a folder that cannot be synced does not undo it.
  const bool synced = SyncFolder(path.parent_path());
  StoreKillPoint("replace-folder-sync");
  return synced;
}

bool IsReplacementSiblingName(std::string_view name) {
  constexpr std::string_view kTail = ".tmp";
  return name.size() > kTail.size() && name.substr(name.size() - kTail.size()) == kTail;
}

bool RemoveAbandonedSibling(int folder, const std::string& name) {
  if (!IsReplacementSiblingName(name)) return false;
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // A replacement writing it holds its share lock until the rename: a file
  // this open can lock for itself alone is no save's any more.
  const bool abandoned = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                         TakeShareLocks(fd, true, false, FileHandle::kDenyAll) == ShareLockResult::Taken;
  // Unlinked while still locked, so no save can take the name up meanwhile.
  const bool removed = abandoned && ::unlinkat(folder, name.c_str(), 0) == 0;
  ::close(fd);
  return removed;
}

}  // namespace taruvo
