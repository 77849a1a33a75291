// Newly created files for saved attachments.
#include "codec/CXXExclusiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/FileErrors.h"

namespace taruvo {

namespace {

// Carries out the raw file operations of CXXFile on a descriptor that Open has just created. Reads
// and writes use pread and pwrite at m_pointer, so the descriptor's own offset plays no part and
// seeking is plain arithmetic. TemporarySiblingPath supplies a name for such a file.
constexpr int32_t kBlock = 0x10000;

}  // namespace

CXXExclusiveFile::CXXExclusiveFile() : CXXFile(kBlock) {}

// Closing has to start here: once the base destructor runs, the overrides of this class can no
// longer be reached.
CXXExclusiveFile::~CXXExclusiveFile() { CloseQuietly(); }

bool CXXExclusiveFile::Open(const std::filesystem::path& path, uint32_t, bool) {
  CloseQuietly();
  m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_fd < 0) {
    // Saved at once, before another call can change errno. A later success does not clear it.
    m_error = errno;
    return false;
  }
  m_pointer = 0;
  StartOpen(path, true, 0);
  return true;
}

uint32_t CXXExclusiveFile::RawRead(void* buffer, uint32_t count) {
  const ssize_t got = ::pread(m_fd, buffer, count, static_cast<off_t>(m_pointer));
  if (got < 0) ThrowFileError();
  m_pointer += static_cast<uint64_t>(got);
  return static_cast<uint32_t>(got);
}

void CXXExclusiveFile::RawWrite(const void* buffer, uint32_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  while (count > 0) {
    const ssize_t done = ::pwrite(m_fd, bytes, count, static_cast<off_t>(m_pointer));
    if (done < 0 && errno == EINTR) continue;
    // pwrite may store only part of the data, hence the loop. Zero counts as failure, since
    // retrying it could go on forever.
    if (done <= 0) ThrowFileError();
    bytes += done;
    count -= static_cast<uint32_t>(done);
    m_pointer += static_cast<uint64_t>(done);
  }
}

uint64_t CXXExclusiveFile::RawGetSize() {
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) ThrowFileError();
  return static_cast<uint64_t>(info.st_size);
}

void CXXExclusiveFile::RawSetEnd(uint64_t length) {
  if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) ThrowFileError();
  m_pointer = length;
}

void CXXExclusiveFile::RawSeek(uint64_t offset, uint32_t origin) {
  switch (origin) {
    case 0: m_pointer = offset; break;
    // Unsigned wraparound makes a step back work: 10 plus 2^64 - 4 gives 6.
    case 1: m_pointer += offset; break;
    default: m_pointer = RawGetSize() + offset; break;
  }
}

uint64_t CXXExclusiveFile::RawTell() { return m_pointer; }

bool CXXExclusiveFile::RawSync() { return ::fsync(m_fd) == 0; }

void CXXExclusiveFile::CloseRaw() {
  if (m_fd >= 0) ::close(m_fd);
  // Keeps a second call from closing a descriptor number that has since been reused.
  m_fd = -1;
  CXXFile::CloseRaw();
}

std::filesystem::path TemporarySiblingPath(const std::filesystem::path& target) {
  // One generator for each thread, so no lock is needed.
  thread_local std::mt19937_64 generator(std::random_device{}());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = ".taruvo-save-";
  uint64_t value = generator();
  // Sixteen hex digits, lowest four bits first.
  for (int i = 0; i < 16; ++i, value >>= 4) name.push_back(kHex[value & 15]);
  name += ".tmp";
  return target.parent_path() / name;
}

}  // namespace taruvo
