// poll() on the socket and the abort eventfd together; deadlines are kept on
// the monotonic clock so an interrupted wait does not restart its limit.
#include "transfer/connection/PollSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace taruvo {
namespace {

using Clock = std::chrono::steady_clock;

// Runs non-blocking socket calls and falls back to one shared Wait when they cannot proceed. Wait
// polls the socket together with the abort eventfd, and its outcome is passed up as an IoResult.
// Send and receive try the system call first and poll only when it would block. Open must succeed
// before the transfer calls are used.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

PollSocket::PollSocket() { m_abortFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

PollSocket::~PollSocket() {
  Close();
  if (m_abortFd >= 0) ::close(m_abortFd);
}

void PollSocket::Abort() {
  // The flag is set before the wake-up, so a thread woken by the eventfd finds it true. Open and
  // Close do not reset it: an aborted object stays aborted.
  m_aborted.store(true, std::memory_order_release);
  uint64_t one = 1;
  // The counter is never read, so the eventfd stays readable for good.
  [[maybe_unused]] ssize_t n = ::write(m_abortFd, &one, sizeof one);
}

int PollSocket::Open(int family) {
  // Lets one object try several addresses in turn without leaking the earlier descriptor.
  Close();
  m_fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  return m_fd < 0 ? errno : 0;
}

void PollSocket::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

IoResult PollSocket::Wait(short events, int timeoutMs) {
  const bool limited = timeoutMs >= 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
  for (;;) {
    if (IsAborted()) return {IoStatus::aborted};
    pollfd fds[2] = {{m_fd, events, 0}, {m_abortFd, POLLIN, 0}};
    // Recomputed each round: with a limit of 5000 ms and an interruption after 1200, the next poll
    // gets 3800. Rounding up turns 0.4 ms into 1, which avoids spinning on zero-length polls.
    int wait = limited ? RemainingMs(deadline) : -1;
    int n = ::poll(fds, 2, wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {IoStatus::failed, errno};
    }
    // Tested before the socket, so an abort wins when both are ready.
    if (fds[1].revents != 0 || IsAborted()) return {IoStatus::aborted};
    // Error and hang-up events count as ready too; the caller's next socket call brings out the
    // actual error.
    if (fds[0].revents != 0) return {IoStatus::ok};
    if (limited && RemainingMs(deadline) == 0) return {IoStatus::timedOut};
  }
}

IoResult PollSocket::Connect(const sockaddr* address, socklen_t length, int timeoutMs) {
  if (::connect(m_fd, address, length) == 0) return {};
  // After EINTR the connect carries on in the background, as with EINPROGRESS, so it is waited for
  // and not called again.
  if (errno != EINPROGRESS && errno != EINTR) return {IoStatus::failed, errno};
  IoResult waited = Wait(POLLOUT, timeoutMs);
  if (waited.status != IoStatus::ok) return waited;
  int error = 0;
  socklen_t size = sizeof error;
  // Writable only means that the attempt has finished; SO_ERROR tells whether it succeeded or, for
  // example, was refused.
  if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return {IoStatus::failed, errno};
  if (error != 0) return {IoStatus::failed, error};
  return {};
}

IoResult PollSocket::SendAll(const char* bytes, size_t length, int timeoutMs) {
  size_t sent = 0;
  while (sent < length) {
    if (IsAborted()) return {IoStatus::aborted, 0, sent};
    ssize_t n = ::send(m_fd, bytes + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return {IoStatus::failed, errno, sent};
    IoResult waited = Wait(POLLOUT, timeoutMs);
    if (waited.status != IoStatus::ok) {
      // Wait reports a count of 0, so the bytes already sent are filled in here.
      waited.count = sent;
      return waited;
    }
  }
  return {IoStatus::ok, 0, sent};
}

IoResult PollSocket::Receive(char* buffer, size_t capacity, int timeoutMs) {
  for (;;) {
    if (IsAborted()) return {IoStatus::aborted};
    ssize_t n = ::recv(m_fd, buffer, capacity, MSG_DONTWAIT);
    if (n > 0) return {IoStatus::ok, 0, static_cast<size_t>(n)};
    // The capacity must not be 0, because recv would then return 0 and look like the end of the
    // stream.
    if (n == 0) return {IoStatus::closed};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return {IoStatus::failed, errno};
    IoResult waited = Wait(POLLIN, timeoutMs);
    if (waited.status != IoStatus::ok) return waited;
  }
}

}  // namespace taruvo
