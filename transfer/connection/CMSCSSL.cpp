// TLS over the socket engine: OpenSSL reads and writes memory buffers and the
// engine carries their bytes, so time-outs, abort and MSG_NOSIGNAL work alike
// for plain and TLS connections.
#include "transfer/connection/CMSCSSL.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <sstream>

#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"
#include "transfer/connection/CRawLog.h"

namespace taruvo {
namespace {

bool IsIpLiteral(const std::string& host) {
  unsigned char address[16];
  return ::inet_pton(AF_INET, host.c_str(), address) == 1 || ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

}  // namespace

CMSCSSL::~CMSCSSL() { Close(); }

int CMSCSSL::LimitMs(uint32_t timeout) const { return timeout == 0 ? -1 : CMSC::LimitMs(timeout); }

IoResult CMSCSSL::FlushOutgoing() {
  char chunk[16384];
  for (;;) {
    const int n = BIO_read(m_out, chunk, sizeof chunk);
    if (n <= 0) return {};
    IoResult sent = m_socket.SendAll(chunk, static_cast<size_t>(n), LimitMs(m_sendTimeout));
    if (sent.status != IoStatus::ok) return sent;
  }
}

IoResult CMSCSSL::FeedIncoming(int limitMs) {
  char chunk[16384];
  IoResult got = m_socket.Receive(chunk, sizeof chunk, limitMs);
  if (got.status == IoStatus::closed) {
    // From now on TLS sees the end of the stream instead of "try again".
    m_peerEnded = true;
    BIO_set_mem_eof_return(m_in, 0);
    return {};
  }
  if (got.status == IoStatus::ok) BIO_write(m_in, chunk, static_cast<int>(got.count));
  return got;
}

template <class Call>
CMSCSSL::Step CMSCSSL::Drive(Call call, int readLimitMs) {
  for (;;) {
    ERR_clear_error();
    const int result = call();
    const int error = result > 0 ? SSL_ERROR_NONE : SSL_get_error(m_ssl, result);
    IoResult flushed = FlushOutgoing();
    if (flushed.status != IoStatus::ok) return {result, error, flushed};
    if (error == SSL_ERROR_WANT_READ && !m_peerEnded) {
      IoResult fed = FeedIncoming(readLimitMs);
      if (fed.status != IoStatus::ok) return {result, error, fed};
      continue;
    }
    if (error == SSL_ERROR_WANT_WRITE) continue;  // the memory buffer was drained above
    return {result, error, {}};
  }
}

bool CMSCSSL::SetUpTls(std::u16string_view host) {
  OPENSSL_init_ssl(0, nullptr);
  m_context = SSL_CTX_new(TLS_client_method());
  if (m_context == nullptr) {
    SetError(u"接続に失敗しました(SSL_CTX_new)。");
    return false;
  }
  // The system's roots (SSL_CERT_FILE and SSL_CERT_DIR are honoured).
  SSL_CTX_set_default_verify_paths(m_context);
  SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
  m_ssl = SSL_new(m_context);
  if (m_ssl == nullptr) {
    SetError(u"接続に失敗しました(SSL_new)。");
    return false;
  }
  m_in = BIO_new(BIO_s_mem());
  m_out = BIO_new(BIO_s_mem());
  if (m_in == nullptr || m_out == nullptr) {
    BIO_free(m_in);
    BIO_free(m_out);
    m_in = m_out = nullptr;
    SetError(u"接続に失敗しました(SSL_set_fd)。");
    return false;
  }
  SSL_set_bio(m_ssl, m_in, m_out);
  const std::string name = Utf16ToCp932(host);
  bool named;
  if (IsIpLiteral(name)) {
    // An address is checked against the certificate's IP entries; SNI carries no address.
    named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), name.c_str()) == 1;
  } else {
    named = SSL_set1_host(m_ssl, name.c_str()) == 1 && SSL_set_tlsext_host_name(m_ssl, name.c_str()) == 1;
  }
  if (!named) {
    SetError(u"接続に失敗しました(SSL_connect)。");
    return false;
  }
  return true;
}

void CMSCSSL::TakeCipher() {
  const SSL_CIPHER* cipher = SSL_get_current_cipher(m_ssl);
  if (cipher == nullptr) return;
  char description[2048] = {};
  if (SSL_CIPHER_description(cipher, description, sizeof description) == nullptr) return;
  std::string text(description);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  WriteRawLogLine("SSL cipher description: " + text);
  std::istringstream words(text);
  std::string first;
  std::string second;
  if (words >> first >> second) m_protocol = Cp932ToUtf16(second);
}

bool CMSCSSL::Connect(std::u16string_view host, uint16_t port, bool preferIPv6) {
  if (!ConnectSocket(host, port, preferIPv6)) return false;
  if (!SetUpTls(host)) return false;
  const Step step = Drive([this] { return SSL_connect(m_ssl); }, LimitMs(m_receiveTimeout));
  if (step.io.status == IoStatus::aborted) {
    LogAborted();
    return false;
  }
  if (step.result != 1) {
    SetError(u"接続に失敗しました(SSL_connect)。");
    return false;
  }
  TakeCipher();
  return true;
}

void CMSCSSL::ReportIoFailure(const IoResult& io, bool sending) {
  if (io.status == IoStatus::aborted) {
    LogAborted();
    return;
  }
  // A time-out or a socket error reaches TLS as a failed system call: the
  // TLS library's error code is what names it.
  SetError((sending ? u"送信でエラーが発生しました(OpenSSLエラーコード" : u"受信でエラーが発生しました(OpenSSLエラーコード") +
           DecimalText(SSL_ERROR_SYSCALL) + u")。");
}

bool CMSCSSL::SendLogged(const char* data, size_t length) {
  if (m_ssl == nullptr) {
    SetError(u"送信でエラーが発生しました(OpenSSLエラーコード" + DecimalText(SSL_ERROR_SSL) + u")。");
    return false;
  }
  size_t done = 0;
  while (done < length) {
    const int piece = static_cast<int>(std::min<size_t>(length - done, 1 << 20));
    const Step step = Drive([&] { return SSL_write(m_ssl, data + done, piece); }, LimitMs(m_sendTimeout));
    if (step.io.status != IoStatus::ok) {
      ReportIoFailure(step.io, true);
      return false;
    }
    if (step.result <= 0) {
      SetError(u"送信でエラーが発生しました(OpenSSLエラーコード" + DecimalText(step.error) + u")。");
      return false;
    }
    done += static_cast<size_t>(step.result);
  }
  return true;
}

int32_t CMSCSSL::ReceiveRaw() {
  if (m_ssl == nullptr) {
    SetError(u"受信でエラーが発生しました(OpenSSLエラーコード" + DecimalText(SSL_ERROR_SSL) + u")。");
    return -1;
  }
  const Step step =
      Drive([this] { return SSL_read(m_ssl, m_buffer.get(), static_cast<int>(kBufferSize)); }, LimitMs(m_receiveTimeout));
  if (step.io.status != IoStatus::ok) {
    ReportIoFailure(step.io, false);
    return -1;
  }
  if (step.result > 0) return step.result;
  // Only the server's close_notify is a close; a bare end of the stream could
  // be an attacker cutting the mail short.
  if (step.error == SSL_ERROR_ZERO_RETURN) return 0;
  SetError(u"受信でエラーが発生しました(OpenSSLエラーコード" + DecimalText(step.error) + u")。");
  return -1;
}

void CMSCSSL::Close() {
  if (m_ssl != nullptr) {
    if (SSL_is_init_finished(m_ssl) && !IsAborted()) {
      SSL_shutdown(m_ssl);  // queue close_notify; one try, no waiting for the answer
      IoResult ignored = FlushOutgoing();
      (void)ignored;
    }
    SSL_free(m_ssl);  // frees both memory buffers
    m_ssl = nullptr;
    m_in = m_out = nullptr;
  }
  if (m_context != nullptr) {
    SSL_CTX_free(m_context);
    m_context = nullptr;
  }
  m_socket.Close();
}

}  // namespace taruvo
