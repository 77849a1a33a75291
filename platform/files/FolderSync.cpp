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

namespace {

int OpenFolderOf(const std::filesystem::path& folder) {
  const std::filesystem::path at = folder.empty() ? std::filesystem::path(".") : folder;
  return open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

FileSystemFlush::FileSystemFlush(const std::filesystem::path& folder)
    : m_folder(OpenFolderOf(folder)), m_openError(m_folder.IsOpen() ? 0 : errno) {}

bool FileSystemFlush::Flush() {
  if (!m_folder.IsOpen()) {
    errno = m_openError;
    return false;
  }
  return syncfs(m_folder.Get()) == 0;
}

}  // namespace taruvo
