// Sibling, sync and rename.
#include "store/files/SafeFileWrite.h"

#include <cstdio>
#include <system_error>

#include "platform/FileHandle.h"
#include "platform/FolderSync.h"
#include "store/files/KillPoints.h"

namespace taruvo {

std::filesystem::path ReplacementSibling(const std::filesystem::path& path) {
  std::filesystem::path sibling = path;
  sibling += ".tmp";
  return sibling;
}

namespace {

// Writes bytes to a new file at path and syncs the file, not its folder;
// false (the file removed) when a step failed.
bool WriteAndSyncFile(const std::filesystem::path& path, std::string_view bytes) {
  FileHandle file;
  if (!file.Open(path, FileHandle::Access::ReadWrite, FileHandle::kDenyAll, FileHandle::Creation::CreateAlways,
                 false)) {
    return false;  // nothing was made that needs removing
  }
  bool ok = file.Write(bytes.data(), bytes.size());
  StoreKillPoint("replace-write");
  ok = ok && file.Sync();
  StoreKillPoint("replace-sync");
  file.Close();
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  return ok;
}

}  // namespace

bool WriteSyncedFile(const std::filesystem::path& path, std::string_view bytes) {
  if (!WriteAndSyncFile(path, bytes)) return false;
  if (SyncFolder(path.parent_path())) return true;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return false;
}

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
  // does, and the folder is synced after it.
  if (!WriteAndSyncFile(sibling, bytes)) return false;
  if (std::rename(sibling.c_str(), path.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::remove(sibling, ec);
    return false;
  }
  StoreKillPoint("replace-rename");
  // The new file is in place; a folder that cannot be synced does not undo it.
  const bool synced = SyncFolder(path.parent_path());
  StoreKillPoint("replace-folder-sync");
  return synced;
}

}  // namespace taruvo
