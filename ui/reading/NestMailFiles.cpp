// Making and removing the nested-mail windows' temporary files.
#include "ui/reading/NestMailFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Names taken by files of earlier runs are passed over, but not without end.
constexpr int kNestMailNameTries = 1000;

uint32_t g_nestMailCounter = 0;

// Closes a descriptor when the scope ends.
class NestMailFd {
 public:
  explicit NestMailFd(int fd) : m_fd(fd) {}
  ~NestMailFd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  NestMailFd(const NestMailFd&) = delete;
  NestMailFd& operator=(const NestMailFd&) = delete;
  int get() const { return m_fd; }
  // Closes now; false when the close reports an error (data not written).
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int m_fd;
};

bool WriteAllToNestMail(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies source into target; false on any read or write error.
bool CopyIntoNestMail(int source, int target) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(source, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAllToNestMail(target, buffer.data(), static_cast<size_t>(n))) return false;
  }
}

// The "$$TEMP$$" folder, made 0700 when missing; a link in its place is
// refused.
int OpenNestMailFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

std::filesystem::path MakeNestMailTempPath(const std::filesystem::path& dataFolder) {
  char name[32];
  std::snprintf(name, sizeof name, "NESTMAIL%08u.tmp", ++g_nestMailCounter);
  return dataFolder / "$$TEMP$$" / name;
}

void ResetNestMailTempCounter() { g_nestMailCounter = 0; }

Outcome CreateNestMailTempFile(const std::filesystem::path& dataFolder, const std::filesystem::path& partFile,
                               std::filesystem::path& made) {
  made.clear();
  // Non-blocking and judged by the opened descriptor: a pipe at the part's
  // name is refused at once instead of holding the window thread.
  NestMailFd source(::open(partFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (source.get() < 0 || ::fstat(source.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Failure{partFile, u"をオープンできません。"};
  }
  std::filesystem::path path = MakeNestMailTempPath(dataFolder);
  NestMailFd folder(OpenNestMailFolder(path.parent_path()));
  if (folder.get() < 0) return Failure{path.parent_path(), kCannotMakeNestMailFile};
  int fd = -1;
  for (int tries = 0; tries < kNestMailNameTries; ++tries) {
    if (tries > 0) path = MakeNestMailTempPath(dataFolder);
    fd = ::openat(folder.get(), path.filename().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) return Failure{path, kCannotMakeNestMailFile};
  NestMailFd target(fd);
  const bool copied = CopyIntoNestMail(source.get(), target.get());
  if (!target.Close() || !copied) {
    (void)::unlinkat(folder.get(), path.filename().c_str(), 0);
    return Failure{path, kCannotMakeNestMailFile};
  }
  made = std::move(path);
  return {};
}

void RemoveNestMailTempFile(const std::filesystem::path& path) {
  if (path.empty()) return;
  // unlink removes a link itself rather than what it points at.
  (void)::unlink(path.c_str());
}

}  // namespace taruvo
