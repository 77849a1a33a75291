// The one socket engine under plain and TLS connections: a non-blocking TCP
// socket whose every wait is a poll() bounded by a deadline and woken by an
// abort eventfd, so another thread can end any blocked call at once.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace taruvo {

enum class IoStatus { ok, timedOut, aborted, closed, failed };

struct IoResult {
  IoStatus status = IoStatus::ok;
  int error = 0;      // errno for failed
  size_t count = 0;   // bytes moved
};

class PollSocket {
 public:
  PollSocket();
  ~PollSocket();
  PollSocket(const PollSocket&) = delete;
  PollSocket& operator=(const PollSocket&) = delete;

  // Any thread, any time: every wait in progress or to come returns aborted.
  void Abort();
  bool IsAborted() const { return m_aborted.load(std::memory_order_acquire); }

  // 0 or the errno of socket().
  [[nodiscard]] int Open(int family);
  bool IsOpen() const { return m_fd >= 0; }
  int Fd() const { return m_fd; }
  void Close();

  // A limit below 0 means none. Time-outs are in milliseconds; each limit
  // bounds one wait for progress, so a slow but moving transfer goes on.
  [[nodiscard]] IoResult Connect(const sockaddr* address, socklen_t length, int timeoutMs);
  // Sends every byte (MSG_NOSIGNAL: a peer that went away is an error, not a signal).
  [[nodiscard]] IoResult SendAll(const char* bytes, size_t length, int timeoutMs);
  // One receive of up to `capacity` bytes; closed when the peer ended the stream.
  [[nodiscard]] IoResult Receive(char* buffer, size_t capacity, int timeoutMs);

 private:
  // Waits until the socket has `events`; ok, timedOut, aborted or failed.
  IoResult Wait(short events, int timeoutMs);

  int m_fd = -1;
  int m_abortFd = -1;
  std::atomic<bool> m_aborted{false};
};

}  // namespace taruvo
