// Folder sync on POSIX.
#include "platform/files/FolderSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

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

FileSystemFlush::FileSystemFlush(const std::filesystem::path& folder) {
  const std::filesystem::path at = folder.empty() ? std::filesystem::path(".") : folder;
  m_fd = open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0) m_openError = errno;
}

FileSystemFlush::~FileSystemFlush() {
  if (m_fd >= 0) close(m_fd);
}

FileSystemFlush::FileSystemFlush(FileSystemFlush&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_openError(other.m_openError) {}

bool FileSystemFlush::Flush() {
  if (m_fd < 0) {
    errno = m_openError;
    return false;
  }
  return syncfs(m_fd) == 0;
}

}  // namespace taruvo
