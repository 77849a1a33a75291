// The UPLOAD/ watching thread.
#include "compose/upload/UploadFolderWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace taruvo {

UploadFolderWatch::UploadFolderWatch(std::function<void()> raised, int pollMs)
    : m_raised(std::move(raised)), m_pollMs(pollMs) {}

UploadFolderWatch::~UploadFolderWatch() { Stop(); }

bool UploadFolderWatch::Start(const std::filesystem::path& folder, bool poll) {
  Stop();
  m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_stopFd < 0) return false;
  m_polling = poll || !m_watch.Open(folder);
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    m_watch.Close();
    ::close(m_stopFd);
    m_stopFd = -1;
    return false;
  }
  return true;
}

void UploadFolderWatch::Stop() {
  if (m_thread.joinable()) {
    const uint64_t one = 1;
    // An eventfd write of 1 cannot block or be short.
    (void)!::write(m_stopFd, &one, sizeof one);
    m_thread.join();
  }
  m_watch.Close();
  if (m_stopFd >= 0) ::close(m_stopFd);
  m_stopFd = -1;
}

void UploadFolderWatch::Run() {
  for (;;) {
    const bool polling = m_polling.load();
    pollfd fds[2] = {{m_stopFd, POLLIN, 0}, {m_watch.Fd(), POLLIN, 0}};
    const int ready = ::poll(fds, polling ? 1 : 2, polling ? m_pollMs : -1);
    if (ready < 0 && errno == EINTR) continue;
    // A stop, or a stop event that cannot be waited on, ends the thread.
    if (ready < 0 || (fds[0].revents & (POLLIN | POLLERR | POLLNVAL)) != 0) return;
    if (!polling && ready > 0) {
      (void)m_watch.Drain();
      if (m_watch.Broken() || (fds[1].revents & (POLLERR | POLLNVAL)) != 0) {
        // The watch is gone: from here on the folder is polled.
        m_watch.Close();
        m_polling = true;
      }
    }
    m_raised();
  }
}

}  // namespace taruvo
