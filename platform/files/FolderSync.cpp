// Folder sync on POSIX.
#include "platform/files/FolderSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace taruvo {

bool SyncFolder(const std::filesystem::path& folder) {
  const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
  const int fd = open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int result = fsync(fd);
  // Some file systems refuse to sync a folder; their entries are as durable
  // as they will get.
  if (result != 0 && (errno == EINVAL || errno == EROFS)) result = 0;
  const int saved = errno;
  close(fd);
  errno = saved;
  return result == 0;
}

bool SyncFileSystemOf(const std::filesystem::path& folder) {
  const std::filesystem::path at = folder.empty() ? std::filesystem::path(".") : folder;
  const int fd = open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = syncfs(fd) == 0;
  const int saved = errno;
  close(fd);
  errno = saved;
  return synced;
}

}  // namespace taruvo
