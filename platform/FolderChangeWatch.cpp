// Folder watching with inotify.
#include "platform/FolderChangeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace taruvo {

// Watches one folder through an inotify descriptor; Open drops an earlier watch first, and Drain
// reads the waiting events away and tells only whether there were any.
FolderChangeWatch::~FolderChangeWatch() { Close(); }

bool FolderChangeWatch::Open(const std::filesystem::path& folder) {
  Close();
  m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd < 0) return false;
  const uint32_t mask =
      IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR;
  if (::inotify_add_watch(m_fd, folder.c_str(), mask) < 0) {
    Close();
    return false;
  }
  return true;
}

void FolderChangeWatch::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool FolderChangeWatch::Drain() {
  if (m_fd < 0) return false;
  alignas(inotify_event) char buffer[4096];
  bool any = false;
  for (;;) {
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n > 0) {
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The descriptor does not block, so read() fails with EAGAIN once the queue is empty, which
    // ends the loop.
    return any;
  }
}

}  // namespace taruvo
