// Plain connections: the socket engine's results turned into the error texts.
#include "transfer/connection/CMSCPlain.h"

#include <cerrno>

#include "foundation/text/NumberText.h"
#include "transfer/connection/CRawLog.h"

namespace taruvo {

// Turns each socket-engine result into the value callers expect and, on failure, an error text
// that SetError or TimedOut stores and logs. Sending collapses to true or false. Receiving gives a
// positive byte count, 0 when the server closed the stream, or -1 after a failure.
CMSCPlain::~CMSCPlain() { m_socket.Close(); }

bool CMSCPlain::Connect(std::u16string_view host, uint16_t port, bool preferIPv6) {
  return ConnectSocket(host, port, preferIPv6);
}

bool CMSCPlain::SendLogged(const char* bytes, size_t length) {
  const IoResult result = m_socket.SendAll(bytes, length, LimitMs(m_sendTimeout));
  switch (result.status) {
    case IoStatus::ok:
      return true;
    case IoStatus::timedOut:
      TimedOut(u"送信がタイムアウトしました。");
      return false;
    case IoStatus::aborted:
      // The blocked call fails with its own error, as a cancelled socket call does.
      SetError(u"送信でエラーが発生しました(" + DecimalText(ECANCELED) + u")。");
      return false;
    // SendAll does not yield closed; a peer that went away comes back as failed with its errno, so
    // both share the text below.
    case IoStatus::closed:
    case IoStatus::failed:
      break;
  }
  SetError(u"送信でエラーが発生しました(" + DecimalText(result.error) + u")。");
  return false;
}

int32_t CMSCPlain::ReceiveRaw() {
  const IoResult result = m_socket.Receive(m_buffer.get(), kBufferSize, LimitMs(m_receiveTimeout));
  switch (result.status) {
    case IoStatus::ok:
      // The count is between 1 and kBufferSize (32768), so the cast cannot truncate and 0 stays
      // reserved for the close.
      return static_cast<int32_t>(result.count);
    case IoStatus::closed:
      return 0;
    case IoStatus::timedOut:
      TimedOut(u"受信がタイムアウトしました。");
      return -1;
    case IoStatus::aborted:
      SetError(u"受信でエラーが発生しました(" + DecimalText(ECANCELED) + u")。");
      return -1;
    case IoStatus::failed:
      break;
  }
  SetError(u"受信でエラーが発生しました(" + DecimalText(result.error) + u")。");
  return -1;
}

void CMSCPlain::Close() { m_socket.Close(); }

void CMSCPlain::Abort() {
  // Read before the base call sets the flag; read afterwards it would be true and the cancel line
  // would not be logged.
  const bool first = !IsAborted();
  CMSC::Abort();
  if (first) WriteRawLogLine("CSocket::CancelBlockngCall()");
}

}  // namespace taruvo
