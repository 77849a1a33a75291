// The data-folder lock and the runtime folder that holds it.
#include "appcore/instance/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace taruvo {

namespace {

// A folder of this user that no one else can enter (a symbolic link is not
// followed: lstat sees the link itself).
bool IsPrivateFolder(const std::filesystem::path& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::optional<std::filesystem::path> InstanceRuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    if (IsPrivateFolder(runtime)) return std::filesystem::path(runtime);
  }
  const std::filesystem::path fallback = "/tmp/taruvo-" + std::to_string(geteuid());
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!IsPrivateFolder(fallback)) return std::nullopt;
  return fallback;
}

InstancePaths InstancePathsFor(const std::filesystem::path& runtimeFolder, const std::string& dataFolderDigest) {
  const std::string stem = "taruvo-" + dataFolderDigest;
  return {runtimeFolder / (stem + ".lock"), runtimeFolder / (stem + ".sock")};
}

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Result InstanceLock::TryAcquire(const std::filesystem::path& lockFile) {
  Release();
  const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Result::kFailed;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? Result::kHeld : Result::kFailed;
  }
  m_fd = fd;
  return Result::kOwner;
}

void InstanceLock::Release() {
  if (m_fd < 0) return;
  close(m_fd);
  m_fd = -1;
}

}  // namespace taruvo
