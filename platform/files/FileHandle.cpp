/*
 * Wraps a Linux file descriptor together with its own file pointer and last error. Open puts a new
 * descriptor through its checks, share locks and emptying, and stores it in the handle only when
 * all have passed. Read and Write then work at the handle's pointer and advance it by what was
 * transferred, leaving the kernel's file offset alone. Failures are returned, not thrown, with
 * errno kept in the handle.
 */
#include "platform/files/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>

#include "platform/files/ShareLocks.h"

namespace taruvo {

namespace {

int OpenFlags(FileHandle::Access access, FileHandle::Creation creation, bool followLinks) {
  int flags = O_CLOEXEC | (access == FileHandle::Access::Read ? O_RDONLY : O_RDWR);
  // O_TRUNC is never used: a file is emptied only after the share check passed.
  if (creation != FileHandle::Creation::OpenExisting) flags |= O_CREAT;
  // Refuses a link only as the last part of the path; links in the directories before it are still
  // followed.
  if (!followLinks) flags |= O_NOFOLLOW;
  return flags;
}

// Keeps each system call within what one call may transfer.
constexpr size_t kMaxTransfer = size_t{1} << 30;

}  // namespace

FileHandle::~FileHandle() { Close(); }

FileHandle::FileHandle(FileHandle&& other) noexcept
    : m_fd(other.m_fd), m_pointer(other.m_pointer), m_lastError(other.m_lastError) {
  // The source gives up the descriptor, so that only one handle closes it.
  other.m_fd = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = other.m_fd;
    m_pointer = other.m_pointer;
    m_lastError = other.m_lastError;
    other.m_fd = -1;
  }
  return *this;
}

// Must run directly after the failed call, before anything else can change errno.
bool FileHandle::Fail() {
  m_lastError = errno;
  return false;
}

FileHandle::OpenResult FileHandle::Open(const std::filesystem::path& path, Access access,
                                        unsigned deny, Creation creation, bool followLinks, bool regularOnly) {
  // The handle lets go of its old file first, so it is left closed if the new open fails.
  Close();
  OpenResult result;
  // Opening a FIFO blocks until its other end opens, unless non-blocking:
  // every open is, so that a pipe put at any path this layer opens cannot
  // hold the thread (reads and writes go by offset, which a pipe refuses).
  const int flags = OpenFlags(access, creation, followLinks) | O_NONBLOCK;
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    result.osError = m_lastError = errno;
    return result;
  }
  // The error is passed by value, and so is read before close can overwrite errno.
  const auto fail = [&](int err) {
    ::close(fd);
    result.osError = m_lastError = err;
    return result;
  };
  struct stat st {};
  if (fstat(fd, &st) != 0) return fail(errno);
  // A directory can be opened for reading without an error, so it is turned away here.
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (regularOnly && !S_ISREG(st.st_mode)) return fail(EINVAL);
  // Non-blocking mode was needed only for the open itself.
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return fail(errno);
  if ((deny & kUnshared) == 0) {
    switch (TakeShareLocks(fd, true, access == Access::ReadWrite, deny)) {
      case ShareLockResult::Taken: break;
      case ShareLockResult::Conflict:
        result.sharingViolation = true;
        return fail(EAGAIN);
      case ShareLockResult::Failed: return fail(errno);
    }
  }
  // Runs after the share locks, so a conflict leaves the contents untouched.
  if (creation == Creation::CreateAlways && S_ISREG(st.st_mode) && st.st_size != 0 &&
      ftruncate(fd, 0) != 0) {
    return fail(errno);
  }
  // From here on the handle owns the descriptor; earlier exits closed it through fail.
  m_fd = fd;
  m_pointer = 0;
  m_lastError = 0;
  result.ok = true;
  return result;
}

void FileHandle::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_pointer = 0;
}

std::optional<size_t> FileHandle::Read(void* buffer, size_t count) {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    // Offsets are signed 64-bit, so a pointer beyond that range reads as end of file.
    if (m_pointer > static_cast<uint64_t>(INT64_MAX)) break;  // nothing lives there
    // A 3 GiB request takes at least three calls.
    const size_t want = std::min(count - done, kMaxTransfer);
    const ssize_t got = ::pread(m_fd, out + done, want, static_cast<off_t>(m_pointer));
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail();
      // Bytes read by earlier rounds have already moved the pointer.
      return std::nullopt;
    }
    // End of file is not an error: the caller gets a short count, or 0.
    if (got == 0) break;
    done += static_cast<size_t>(got);
    m_pointer += static_cast<uint64_t>(got);
  }
  return done;
}

bool FileHandle::Write(const void* buffer, size_t count) {
  const auto* in = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    if (m_pointer > static_cast<uint64_t>(INT64_MAX)) {
      errno = EFBIG;
      return Fail();
    }
    const size_t want = std::min(count - done, kMaxTransfer);
    const ssize_t put = ::pwrite(m_fd, in + done, want, static_cast<off_t>(m_pointer));
    if (put < 0) {
      if (errno == EINTR) continue;
      return Fail();
    }
    // No progress without an error would loop forever, so it is reported as a full disk.
    if (put == 0) {
      errno = ENOSPC;
      return Fail();
    }
    done += static_cast<size_t>(put);
    m_pointer += static_cast<uint64_t>(put);
  }
  return true;
}

std::optional<uint64_t> FileHandle::Size() {
  struct stat st {};
  if (fstat(m_fd, &st) != 0) {
    Fail();
    return std::nullopt;
  }
  return static_cast<uint64_t>(st.st_size);
}

// Cuts the file or extends it with zeros. The file pointer stays where it was, even if that is now
// past the end.
bool FileHandle::SetEnd(uint64_t length) {
  if (length > static_cast<uint64_t>(INT64_MAX)) {
    errno = EFBIG;
    return Fail();
  }
  while (ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return Fail();
  }
  return true;
}

// A length of 0 means through to the end of the file. This starts the writing without making the
// data durable; that is left to Sync.
void FileHandle::StartWriteBack() {
  (void)sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool FileHandle::ForgetWritten(uint64_t offset, uint64_t length) {
  // Both calls below take a length of 0 as everything up to the end of the file, so an empty range
  // has to stop here.
  if (length == 0) return true;
  const auto from = static_cast<off_t>(offset);
  const auto count = static_cast<off_t>(length);
  // Only clean pages can be dropped: wait for their write-back first.
  constexpr unsigned kWritten = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  if (sync_file_range(m_fd, from, count, kWritten) != 0) {
    if (errno == EINVAL || errno == ESPIPE) return true;  // not a file that is written back
    return Fail();
  }
  (void)posix_fadvise(m_fd, from, count, POSIX_FADV_DONTNEED);
  return true;
}

bool FileHandle::Sync() {
  if (fsync(m_fd) == 0) return true;
  if (errno == EINVAL || errno == EROFS) return true;  // not a file that can be synced
  return Fail();
}

}  // namespace taruvo
