// A server on 127.0.0.1 that answers a connect only at its second try: the
// first SYN finds the accept queue full and is dropped, so the client's
// connect waits for the system to send it again (a second later). Once
// opened, the relay takes that next try and carries its bytes to a server.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace taruvo::test {

class LateAnsweringRelay {
 public:
  // Relays to 127.0.0.1:target.
  explicit LateAnsweringRelay(uint16_t target);
  ~LateAnsweringRelay();
  LateAnsweringRelay(const LateAnsweringRelay&) = delete;
  LateAnsweringRelay& operator=(const LateAnsweringRelay&) = delete;

  uint16_t Port() const { return m_port; }
  // Empties the accept queue and relays the next connection.
  void Open();

 private:
  void Relay();

  uint16_t m_target;
  uint16_t m_port = 0;
  int m_listener = -1;
  int m_filler = -1;  // the finished connection that fills the queue
  std::atomic<int> m_client{-1};
  std::atomic<int> m_upstream{-1};
  std::atomic<bool> m_stopping{false};
  std::thread m_thread;
};

// The system's count of SYNs dropped because an accept queue was full
// (TcpExt ListenOverflows, shared by every process on the host).
uint64_t ListenOverflows();

}  // namespace taruvo::test
