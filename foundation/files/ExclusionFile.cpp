// Ownership of the data folder through EXCL.DAT.
#include "foundation/files/ExclusionFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text/WideText.h"

namespace taruvo {

ExclusionFile::~ExclusionFile() { Release(); }

ExclusionFile::Result ExclusionFile::Acquire(const std::filesystem::path& dataFolder, int attempts,
                                             const std::function<void()>& wait) {
  Release();
  m_path = dataFolder / kExclusionFileName;
  Result result = Result::kFailed;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0 && wait) wait();
    result = TryOnce(true);
    if (result != Result::kHeld) break;
  }
  return result;
}

ExclusionFile::Result ExclusionFile::AcquireExisting(const std::filesystem::path& folder) {
  Release();
  m_path = folder / kExclusionFileName;
  return TryOnce(false);
}

ExclusionFile::Result ExclusionFile::TryOnce(bool create) {
  bool created = false;
  int fd = create ? open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600) : -1;
  if (fd >= 0) {
    created = true;
  } else if (!create || errno == EEXIST) {
    // A file left by an earlier run: reading is enough to hold the lock, and
    // works on a folder that has become read-only.
    fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  }
  if (fd < 0) return Result::kFailed;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Result::kFailed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? Result::kHeld : Result::kFailed;
  }
  if (created) {
    // The content tells nothing; it is written as of old so the file is not
    // empty. A failed write still leaves the lock held.
    static constexpr char kContent[] = "YES";
    [[maybe_unused]] const ssize_t written = write(fd, kContent, 3);
  }
  m_fd = fd;
  m_created = created;
  return Result::kOwner;
}

std::u16string ExclusionFile::FailureMessage(Result result) const {
  if (result == Result::kHeld) return kAlreadyRunningMessage;
  return Utf8ToUtf16(m_path.string()) + u" ファイルを開けません。";
}

void ExclusionFile::Release(bool removeCreated) {
  if (m_fd < 0) return;
  if (removeCreated && m_created) unlink(m_path.c_str());
  close(m_fd);
  m_fd = -1;
  m_created = false;
}

}  // namespace taruvo
