// What plain and TLS connections share: line assembly from the receive
// buffer, the connect steps up to an open socket, error texts and abort.
#include "transfer/connection/CMSC.h"

#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "transfer/connection/CRawLog.h"
#include "transfer/connection/ServerAddress.h"

namespace taruvo {

// Carries the line and socket work that connections share. ConnectSocket resolves the host, opens
// a socket and connects; sending then goes through SendRedacted to SendLogged, and ReceiveString
// cuts lines out of a buffer that ReceiveRaw fills. The buffer and its two positions outlive a
// call, so bytes after one line serve the next. Abort is tested before each step that may wait,
// and a timeout is turned into an abort as well.
CMSC::CMSC(uint32_t connectTimeout, uint32_t sendTimeout, uint32_t receiveTimeout)
    : m_connectTimeout(connectTimeout),
      m_sendTimeout(sendTimeout),
      m_receiveTimeout(receiveTimeout),
      m_buffer(new char[kBufferSize]) {}

CMSC::~CMSC() = default;

void CMSC::SetError(std::u16string text) {
  m_errorText = std::move(text);
  WriteRawLogText(m_errorText);
}

void CMSC::LogAborted() { WriteRawLogLine("Aborted"); }

void CMSC::Abort() { m_socket.Abort(); }

int CMSC::LimitMs(uint32_t timeout) const {
  // Without the limit, a value such as 0xFFFFFFFF would become a negative int.
  return timeout > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(timeout);
}

bool CMSC::Send(const void* bytes, size_t length) {
  // The bytes go to the log unchanged here; callers that send a password should use SendRedacted
  // with a substitute text.
  return SendRedacted(std::string_view(static_cast<const char*>(bytes), length),
                      std::string_view(static_cast<const char*>(bytes), length));
}

bool CMSC::SendRedacted(std::string_view bytes, std::string_view logged) {
  if (IsAborted()) {
    LogAborted();
    return false;
  }
  // Logged before sending, so the log shows the attempt even when the send fails. Empty bytes
  // succeed without a send, but their log text is still written.
  WriteRawData(logged);
  if (bytes.empty()) return true;
  return SendLogged(bytes.data(), bytes.size());
}

bool CMSC::SendBytes(std::string_view bytes) {
  if (IsAborted()) {
    LogAborted();
    return false;
  }
  return Send(bytes.data(), bytes.size());
}

bool CMSC::SendString(const char* text) { return SendBytes(std::string_view(text)); }

bool CMSC::ReceiveString(std::string& out, size_t maxLength) {
  out.clear();
  m_lastLineEnded = false;
  for (;;) {
    if (IsAborted()) {
      LogAborted();
      return false;
    }
    if (m_bufferPosition < m_bufferFill) {
      const char* start = m_buffer.get() + m_bufferPosition;
      const size_t available = m_bufferFill - m_bufferPosition;
      const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
      // The LF is taken along with its line. With 10 bytes buffered and an LF at index 4, 5 bytes
      // are taken and the other 5 wait for the next call.
      const size_t take = lf != nullptr ? static_cast<size_t>(lf - start) + 1 : available;
      // Two bytes of room for the CR LF that are not part of the line.
      if (out.size() + take > maxLength + 2) {
        SetError(u"受信でエラーが発生しました(LINE TOO LONG)。");
        return false;
      }
      // The length was tested before this append, so a server that never sends an LF cannot make
      // out grow past maxLength + 2 bytes.
      out.append(start, take);
      m_bufferPosition += static_cast<uint32_t>(take);
      if (lf != nullptr) break;
      continue;
    }
    const int32_t count = ReceiveRaw();
    if (count < 0) return false;
    // Zero means no more data will come; what has been collected is still handed out as a last
    // line, with m_lastLineEnded false.
    if (count == 0) break;
    m_bufferFill = static_cast<uint32_t>(count);
    m_bufferPosition = 0;
  }
  // Tested before the line end is removed: a blank line still holds its CR LF here and is valid,
  // while no bytes at all is an error.
  if (out.empty()) {
    SetError(u"受信でエラーが発生しました(NO DATA)。");
    return false;
  }
  m_lastLineEnded = out.back() == '\n';
  if (m_lastLineEnded) out.pop_back();
  if (!out.empty() && out.back() == '\r') out.pop_back();
  // The test in the loop leaves room for CR LF even when none came. With maxLength 10, 12 bytes
  // ending in CR LF give a line of 10 and pass, but 12 bytes without a line end are refused here.
  if (out.size() > maxLength) {
    SetError(u"受信でエラーが発生しました(LINE TOO LONG)。");
    return false;
  }
  WriteRawReceivedLine(out);
  return true;
}

bool CMSC::ConnectSocket(std::u16string_view host, uint16_t port, bool preferIPv6) {
  if (IsAborted()) {
    LogAborted();
    return false;
  }
  // Declared at function level so that it lasts until the connect below, which still reads entry.
  AddressList list;
  const addrinfo* entry = ResolveServerAddress(list, host, port, preferIPv6, m_errorText);
  if (entry == nullptr) return false;
  // Asked again after each step, since a stop may arrive during a slow name lookup and no
  // connection should be started then.
  if (IsAborted()) {
    LogAborted();
    return false;
  }
  if (int error = m_socket.Open(entry->ai_family); error != 0) {
    SetError(u"ソケットの作成に失敗しました(" + DecimalText(error) + u")。");
    return false;
  }
  if (IsAborted()) {
    LogAborted();
    return false;
  }
  WriteRawLogLine("Connecting to: " + Utf16ToCp932(host) + ":" + std::to_string(port));
  const IoResult result = m_socket.Connect(entry->ai_addr, entry->ai_addrlen, ConnectLimitMs());
  switch (result.status) {
    case IoStatus::ok:
      return true;
    case IoStatus::timedOut:
      ReportConnectTimeout();
      return false;
    // A stop is only logged and sets no error text, unlike a timeout or a failure.
    case IoStatus::aborted:
      LogAborted();
      return false;
    case IoStatus::closed:
    case IoStatus::failed:
      break;
  }
  SetError(u"接続に失敗しました(" + DecimalText(result.error) + u")。");
  return false;
}

void CMSC::ReportConnectTimeout() { TimedOut(u"接続がタイムアウトしました。"); }

void CMSC::TimedOut(std::u16string text) {
  // A timed-out connection counts as aborted, as a stop does; the cancel of
  // the blocked call is logged before the text the call then fails with.
  Abort();
  SetError(std::move(text));
}

// Collects names for this machine, the most specific first: the name found for the socket's local
// address, that address in brackets, the system's host name and finally "unknown". The list is
// therefore empty only after an abort.
void CMSC::GetLocalHostNames(std::vector<std::u16string>& out) {
  out.clear();
  if (IsAborted()) {
    LogAborted();
    return;
  }
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  // Only IPv4 gives the first two entries; over IPv6 the list starts with the host name.
  if (m_socket.IsOpen() && ::getsockname(m_socket.Fd(), reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
      local.ss_family == AF_INET) {
    char host[1025];
    char service[32];
    const auto* address = reinterpret_cast<const sockaddr*>(&local);
    // NI_NAMEREQD makes the lookup fail when the address has no name; otherwise the bare digits
    // would be returned as if they were one.
    if (::getnameinfo(address, length, host, sizeof host, service, sizeof service,
                      NI_NAMEREQD | NI_NUMERICSERV) == 0) {
      out.push_back(Cp932ToUtf16(host));
    }
    if (::getnameinfo(address, length, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
      out.push_back(u"[" + Cp932ToUtf16(host) + u"]");
    }
  }
  char name[1025] = {};
  // The zeroed buffer and the size less one keep a terminator in place even if a long name is cut.
  if (::gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') out.push_back(Cp932ToUtf16(name));
  out.push_back(u"unknown");
}

}  // namespace taruvo
