// Positioned reads from a file or from memory.
#include "setup/PayloadSource.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace taruvo {

// Both sources fill the whole buffer or return false, the file by repeating pread after short or
// interrupted reads and failing at end of file, the memory by one bounded copy.
bool FilePayloadSource::ReadAt(uint64_t offset, void* out, size_t size) const {
  auto* p = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t got = pread(m_fd, p, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    offset += static_cast<uint64_t>(got);
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool MemoryPayloadSource::ReadAt(uint64_t offset, void* out, size_t size) const {
  // Subtracting only after the offset test keeps the sum from wrapping. With 10 bytes, offset 8
  // and size 3 fail because 3 > 2.
  if (offset > m_bytes.size() || size > m_bytes.size() - offset) return false;
  if (size > 0) std::memcpy(out, m_bytes.data() + offset, size);
  return true;
}

}  // namespace taruvo
