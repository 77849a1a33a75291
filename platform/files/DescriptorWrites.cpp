// Whole writes to a descriptor.
#include "platform/files/DescriptorWrites.h"

#include <unistd.h>

#include <cerrno>

namespace taruvo {

bool WriteAllToDescriptor(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A zero return also counts as failure, as retrying it could loop forever.
    if (written <= 0) return false;
    // Continues after a partial write: if 4 of 10 bytes went out, the last 6 remain.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace taruvo
