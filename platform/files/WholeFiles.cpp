// Whole-file reads and writes straight on descriptors.
#include "platform/files/WholeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/UnnamedFiles.h"

namespace taruvo {

namespace {

constexpr mode_t kWholeFileMode = 0600;

// Closes without losing the errno of the failure that led here.
void CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

bool ReadAllAt(int fd, char* out, size_t count, size_t& done) {
  done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd, out + done, count - done, static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;  // the file shrank since fstat: what is there is all
    done += static_cast<size_t>(got);
  }
  return true;
}

bool WriteAllAt(int fd, const char* data, size_t count, off_t offset) {
  while (count > 0) {
    const ssize_t put = ::pwrite(fd, data, count, offset);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    count -= static_cast<size_t>(put);
    offset += put;
  }
  return true;
}

// Links the unnamed file as path, replacing what is there (a link, never
// what it points to).
bool LinkReplacing(int fd, const std::filesystem::path& path) {
  if (LinkUnnamedFile(fd, path)) return true;
  if (errno != EEXIST) return false;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  return LinkUnnamedFile(fd, path);
}

enum class UnnamedResult { Written, Unsupported, Failed };

UnnamedResult WriteUnnamed(const std::filesystem::path& path, std::string_view bytes,
                           const std::function<void()>& beforeName) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const int fd = OpenUnnamedFile(folder, kWholeFileMode);
  if (fd < 0) return UnnamedOpenUnsupported(errno) ? UnnamedResult::Unsupported : UnnamedResult::Failed;
  if (!WriteAllAt(fd, bytes.data(), bytes.size(), 0)) {
    CloseKeepingErrno(fd);  // the file goes with its last descriptor
    return UnnamedResult::Failed;
  }
  if (beforeName) beforeName();
  if (!LinkReplacing(fd, path)) {
    const bool unsupported = UnnamedLinkUnsupported(errno);
    CloseKeepingErrno(fd);
    return unsupported ? UnnamedResult::Unsupported : UnnamedResult::Failed;
  }
  ::close(fd);  // named already: a late close error loses nothing written
  return UnnamedResult::Written;
}

bool WriteHeadLast(const std::filesystem::path& path, std::string_view bytes, size_t headLength,
                   const std::function<void()>& beforeName) {
  // Non-blocking, so that a FIFO put at path fails instead of waiting.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        kWholeFileMode);
  if (fd < 0) return false;
  const size_t head = std::min(headLength, bytes.size());
  // The body first, past a hole where the head goes: the hole reads as zeros.
  bool written = WriteAllAt(fd, bytes.data() + head, bytes.size() - head, static_cast<off_t>(head));
  if (written && beforeName) beforeName();
  written = written && WriteAllAt(fd, bytes.data(), head, 0);
  if (written) {
    written = ::close(fd) == 0 || errno == EINTR;
  } else {
    CloseKeepingErrno(fd);
  }
  if (!written) {
    const int saved = errno;
    (void)::unlink(path.c_str());
    errno = saved;
  }
  return written;
}

// Opens path for reading only when the opened descriptor is a regular file;
// -1 otherwise (errno EISDIR for a folder, EINVAL for a pipe or device).
// Non-blocking, so that a FIFO put at path fails instead of waiting; a
// regular file's reads ignore the flag.
int OpenRegularForRead(const std::filesystem::path& path, bool followLinks, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | (followLinks ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

bool ReadRegularFileWhole(const std::filesystem::path& path, std::string& buffer, uint64_t limit, bool followLinks) {
  struct stat st {};
  const int fd = OpenRegularForRead(path, followLinks, st);
  if (fd < 0) return false;
  if (static_cast<uint64_t>(st.st_size) > limit) {
    ::close(fd);
    errno = EFBIG;
    return false;
  }
  buffer.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  if (!ReadAllAt(fd, buffer.data(), buffer.size(), done)) {
    CloseKeepingErrno(fd);
    return false;
  }
  buffer.resize(done);
  ::close(fd);
  return true;
}

std::optional<RegularFileHead> ReadRegularFileHead(const std::filesystem::path& path, size_t count, bool followLinks) {
  struct stat st {};
  const int fd = OpenRegularForRead(path, followLinks, st);
  if (fd < 0) return std::nullopt;
  RegularFileHead head;
  head.size = static_cast<uint64_t>(st.st_size);
  head.mode = static_cast<unsigned>(st.st_mode);
  head.bytes.resize(static_cast<size_t>(std::min<uint64_t>(count, head.size)));
  size_t done = 0;
  if (!ReadAllAt(fd, head.bytes.data(), head.bytes.size(), done)) {
    CloseKeepingErrno(fd);
    return std::nullopt;
  }
  head.bytes.resize(done);
  ::close(fd);
  return head;
}

bool WriteFileWhole(const std::filesystem::path& path, std::string_view bytes, size_t headLength, WholeFileWay way,
                    const std::function<void()>& beforeName) {
  // Once only, also when a file system that cannot name an unnamed file
  // sends the write the other way after it.
  bool announced = false;
  const std::function<void()> announce = [&] {
    if (beforeName && !announced) beforeName();
    announced = true;
  };
  if (way != WholeFileWay::HeadLast) {
    switch (WriteUnnamed(path, bytes, announce)) {
      case UnnamedResult::Written: return true;
      case UnnamedResult::Failed: return false;
      case UnnamedResult::Unsupported:
        if (way == WholeFileWay::Unnamed) return false;
        break;
    }
  }
  return WriteHeadLast(path, bytes, headLength, announce);
}

}  // namespace taruvo
