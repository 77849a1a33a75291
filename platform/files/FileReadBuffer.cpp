// Whole files read into one growing buffer, never zero-filled.
#include "platform/files/FileReadBuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/files/HugePages.h"

namespace taruvo {

namespace {

constexpr size_t kLeast = 65536;
// Past this a file is not read (a mail is at most 4 GiB).
constexpr size_t kMostRoom = size_t{8} << 30;

}  // namespace

// Doubles the room, in whole huge pages where the system gives them: the
// kernel's copy of a file of megabytes into it and the pass that reads it
// back then walk a few pages instead of thousands.
bool FileReadBuffer::Grow(size_t least) {
  if (m_capacity > kMostRoom / 2 || least > kMostRoom) return false;
  size_t capacity = std::max({2 * m_capacity, kLeast, least});
  capacity = (capacity + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  auto* const bytes = static_cast<char*>(std::aligned_alloc(kHugePageBytes, capacity));
  if (bytes == nullptr) return false;
  AdviseHugePages(bytes, capacity);
  if (m_length != 0) std::memcpy(bytes, m_data.get(), m_length);
  m_data.reset(bytes);
  m_capacity = capacity;
  return true;
}

bool FileReadBuffer::Read(const std::filesystem::path& path, size_t piece,
                          const std::function<void(std::string_view)>& taken) {
  m_length = 0;
  // Non-blocking, so that a pipe in the file's place is refused rather
  // than waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= kMostRoom;
  // The file is read as far as its size when opened and no further: one
  // that grows while it is read gives what it held then, and one of the
  // kernel's that says 0 but reads on for gigabytes (/proc/self/pagemap)
  // gives nothing. The room is made before anything is read into it, so
  // nothing read is ever copied to a larger one.
  const size_t size = whole ? static_cast<size_t>(info.st_size) : 0;
  if (whole && m_capacity < size) whole = Grow(size);
  while (whole && m_length < size) {
    const size_t asked = std::min(std::max<size_t>(piece, 1), size - m_length);
    const ssize_t got = ::read(fd, m_data.get() + m_length, asked);
    if (got < 0) {
      if (errno == EINTR) continue;
      whole = false;
      break;
    }
    if (got == 0) break;  // cut short meanwhile: what it still holds
    m_length += static_cast<size_t>(got);
    if (taken) taken(Bytes());
  }
  ::close(fd);
  if (!whole) m_length = 0;
  return whole;
}

}  // namespace taruvo
