// Folder watching with inotify.
#include "platform/files/FolderChangeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace taruvo {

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
  m_broken = false;
}

void FolderChangeWatch::NoteLostWatch(const char* events, size_t size) {
  // The kernel dropped the watch (the folder was deleted or unmounted):
  // nothing will be heard from it again.
  size_t at = 0;
  while (at + sizeof(inotify_event) <= size) {
    inotify_event event;
    std::memcpy(&event, events + at, sizeof event);
    if ((event.mask & IN_IGNORED) != 0) m_broken = true;
    at += sizeof(inotify_event) + event.len;
  }
}

bool FolderChangeWatch::Drain() {
  if (m_fd < 0) return false;
  alignas(inotify_event) char buffer[4096];
  bool any = false;
  for (;;) {
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n > 0) {
      any = true;
      NoteLostWatch(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing more to read now; any other error leaves the watch unusable.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) m_broken = true;
    return any;
  }
}

}  // namespace taruvo
