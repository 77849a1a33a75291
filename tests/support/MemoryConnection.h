// A connection whose server side is bytes in memory: what a server would
// send, handed to the line assembly in pieces of a chosen size, and what the
// client sent, kept. For fuzz targets and benchmarks that need no socket.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "transfer/connection/CMSC.h"

namespace taruvo::test {

class MemoryConnection final : public CMSC {
 public:
  // `piece` bytes at most per receive (1..kBufferSize), so that a test can
  // cut the server's bytes where a network would.
  explicit MemoryConnection(std::string serverBytes, size_t piece = kBufferSize)
      : CMSC(0, 0, 0), m_server(std::move(serverBytes)), m_piece(std::clamp<size_t>(piece, 1, kBufferSize)) {}
  ~MemoryConnection() override = default;

  bool Connect(std::u16string_view, uint16_t, bool) override { return true; }
  int32_t ReceiveRaw() override {
    const size_t count = std::min(m_piece, m_server.size() - m_at);
    std::memcpy(m_buffer.get(), m_server.data() + m_at, count);
    m_at += count;
    return static_cast<int32_t>(count);
  }
  void Close() override {}
  const std::string& Sent() const { return m_sent; }

 protected:
  bool SendLogged(const char* bytes, size_t length) override {
    m_sent.append(bytes, length);
    return true;
  }

 private:
  std::string m_server;
  size_t m_at = 0;
  size_t m_piece;
  std::string m_sent;
};

}  // namespace taruvo::test
