// A TLS connection (TLS from the first byte) that verifies the server's
// certificate against the system's trusted roots and the host name.
#pragma once

#include <openssl/ssl.h>

#include "transfer/connection/CMSC.h"

namespace taruvo {

class CMSCSSL final : public CMSC {
 public:
  using CMSC::CMSC;
  ~CMSCSSL() override;

  // A certificate that does not verify or does not match the host fails
  // with "接続に失敗しました(SSL_connect)。", as every other failed handshake
  // does; there is no way to skip the check.
  bool Connect(std::u16string_view host, uint16_t port, bool preferIPv6) override;
  int32_t ReceiveRaw() override;
  void Close() override;
  std::u16string GetCipherDescription() const override { return m_protocol; }

 protected:
  bool SendLogged(const char* bytes, size_t length) override;
  // 0 means no limit on a TLS connection.
  int LimitMs(uint32_t timeout) const override;
  // A TLS connect waits as long as the system lets it; only the handshake
  // after it is bounded, by the send and receive time-outs.
  int ConnectLimitMs() const override { return -1; }

 private:
  struct Step {
    int result;
    int error;      // SSL_get_error, SSL_ERROR_NONE on success
    IoResult io;    // why the socket could not move the bytes TLS wanted
  };
  // Runs one TLS call, moving bytes between the socket and TLS's memory
  // buffers through the socket engine until the call completes or fails.
  template <class Call>
  Step Drive(Call call, int readLimitMs);
  [[nodiscard]] IoResult FlushOutgoing();
  [[nodiscard]] IoResult FeedIncoming(int limitMs);
  [[nodiscard]] bool SetUpTls(std::u16string_view host);
  void ReportIoFailure(const IoResult& io, bool sending);
  void TakeCipher();

  SSL_CTX* m_context = nullptr;
  SSL* m_ssl = nullptr;
  BIO* m_in = nullptr;   // owned by m_ssl
  BIO* m_out = nullptr;  // owned by m_ssl
  bool m_peerEnded = false;
  std::u16string m_protocol;
};

}  // namespace taruvo
