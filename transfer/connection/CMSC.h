// A connection to a mail server, plain or TLS from the first byte, that every
// protocol client talks through: connect, send, receive lines, abort from any
// thread, and a Japanese error text for the last failure. Every operation
// writes the communication log (CRawLog.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/connection/PollSocket.h"

namespace taruvo {

// The longest reply line and data line (mail text) a connection accepts;
// a longer line is the receive error, never unbounded memory.
inline constexpr size_t kMaxReplyLine = size_t{1} << 20;
inline constexpr size_t kMaxDataLine = size_t{64} << 20;

class CMSC {
 public:
  static constexpr size_t kBufferSize = 32768;

  // Time-outs in milliseconds: connect (and close), one send, one receive.
  CMSC(uint32_t connectTimeout, uint32_t sendTimeout, uint32_t receiveTimeout);
  virtual ~CMSC();
  CMSC(const CMSC&) = delete;
  CMSC& operator=(const CMSC&) = delete;

  // True when connected (for TLS: the handshake succeeded and the server's
  // certificate verified for `host`). Host is resolved in the preferred family.
  [[nodiscard]] virtual bool Connect(std::u16string_view host, uint16_t port, bool preferIPv6) = 0;
  // True when every byte went out. Logs the bytes first (length 0: an empty entry).
  [[nodiscard]] bool Send(const void* bytes, size_t length);
  [[nodiscard]] bool SendBytes(std::string_view bytes);
  [[nodiscard]] bool SendString(const char* text);
  // Sends `bytes` but logs `logged` in their place (a line with a secret
  // shown as "[hidden]").
  [[nodiscard]] bool SendRedacted(std::string_view bytes, std::string_view logged);
  // One line without its LF and one CR before it. False: aborted, a receive
  // failure, a line longer than `maxLength`, or the stream ended before any
  // byte of a line. A last line without LF before the close is a line;
  // LastLineEnded() then says false.
  [[nodiscard]] bool ReceiveString(std::string& out, size_t maxLength = kMaxReplyLine);
  // Whether the line ReceiveString gave last was ended by LF (a line cut
  // short by the close was not: it cannot end a mail).
  bool LastLineEnded() const { return m_lastLineEnded; }
  // Refills the receive buffer: > 0 bytes read, 0 closed by the server, -1 failure.
  [[nodiscard]] virtual int32_t ReceiveRaw() = 0;
  // Harmless twice and on an unconnected object.
  virtual void Close() = 0;
  std::u16string GetErrorText() const { return m_errorText; }
  // Any thread: later calls fail at once, and a call blocked now returns.
  virtual void Abort();
  bool IsAborted() const { return m_socket.IsAborted(); }
  // Names this side may give itself (EHLO/HELO), "unknown" last. Empty when aborted.
  void GetLocalHostNames(std::vector<std::u16string>& out);
  // The protocol word of the negotiated TLS cipher ("TLSv1.3"); empty for plain.
  virtual std::u16string GetCipherDescription() const { return {}; }

 protected:
  // Sets the error text and logs it as an event.
  void SetError(std::u16string text);
  // A call ran over its limit: the connection is aborted (a plain one logs
  // the cancel of its blocked call), then the time-out text is set and logged.
  void TimedOut(std::u16string text);
  // An operation found the connection aborted: logs "Aborted".
  static void LogAborted();
  // Resolves, opens the socket and connects it within ConnectLimitMs.
  [[nodiscard]] bool ConnectSocket(std::u16string_view host, uint16_t port, bool preferIPv6);
  // The poll limit of the connect: the connect time-out (below 0: none).
  virtual int ConnectLimitMs() const { return LimitMs(m_connectTimeout); }
  // The connect ran over its limit: the time-out text, and the connection
  // counts as aborted.
  void ReportConnectTimeout();
  // Sends the bytes (never 0 of them) once Send has checked and logged them.
  [[nodiscard]] virtual bool SendLogged(const char* bytes, size_t length) = 0;
  // The poll limit of a time-out value (below 0: none).
  virtual int LimitMs(uint32_t timeout) const;

  uint32_t m_connectTimeout;
  uint32_t m_sendTimeout;
  uint32_t m_receiveTimeout;
  std::u16string m_errorText;
  std::unique_ptr<char[]> m_buffer;
  uint32_t m_bufferFill = 0;
  uint32_t m_bufferPosition = 0;
  bool m_lastLineEnded = false;
  PollSocket m_socket;
};

// A new unconnected connection, TLS or plain; the caller owns it (destroying closes).
std::unique_ptr<CMSC> CreateMSC(bool useTls, uint32_t connectTimeout, uint32_t sendTimeout,
                                uint32_t receiveTimeout);

}  // namespace taruvo
