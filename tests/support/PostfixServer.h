// A private Postfix for tests: its own main.cf and master.cf, queue, data
// folder and log under a test's folder, an SMTP port and a TLS-from-the-first-
// byte port on free loopback ports, log-on through a Dovecot SASL port, and
// delivery of the given addresses into Maildirs beside it. Nothing
// system-wide is touched; no port 25.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace taruvo::test {

class PostfixServer {
 public:
  // Why Postfix cannot run here (empty when it can): its commands are
  // reserved for the superuser, and the package may be missing.
  static std::string WhyUnavailable();

  // `folder` must exist and be empty, inside the test's temporary folder.
  // Every address of `mailboxes` (all in one domain) is delivered to
  // Maildir(address). `saslPort` is Dovecot's authentication port;
  // `chain`/`key` the TLS certificate and key (PEM).
  PostfixServer(const std::filesystem::path& folder, const std::vector<std::string>& mailboxes, uint16_t saslPort,
                const std::filesystem::path& chain, const std::filesystem::path& key);
  ~PostfixServer();
  PostfixServer(const PostfixServer&) = delete;
  PostfixServer& operator=(const PostfixServer&) = delete;

  // Starts Postfix and waits until its ports answer; false (with the log in
  // the failure message) when it does not come up.
  [[nodiscard]] bool Start();
  // Each port offers one mechanism, so that a client that prefers another
  // can be made to use it: the plain port CRAM-MD5, the TLS ports (TLS from
  // the first byte) PLAIN and LOGIN.
  uint16_t PlainPort() const { return m_plainPort; }
  uint16_t TlsPlainPort() const { return m_tlsPort; }
  uint16_t TlsLoginPort() const { return m_tlsLoginPort; }

  std::filesystem::path Maildir(const std::string& address) const;
  // Waits until the address's Maildir holds `count` mails (up to
  // `timeoutMs`) and returns the mails in delivery order.
  std::vector<std::string> WaitForMails(const std::string& address, size_t count, int timeoutMs = 20000) const;
  // True when no mail waits in the queue (none is on its way to a Maildir).
  bool QueueEmpty() const;
  std::string Log() const;

 private:
  [[nodiscard]] bool RunPostfix(const std::string& command) const;

  std::filesystem::path m_folder;
  uint16_t m_plainPort = 0;
  uint16_t m_tlsPort = 0;
  uint16_t m_tlsLoginPort = 0;
  bool m_started = false;
};

// A delivered mail without the lines the server put in front of it
// (Return-Path, X-Original-To, Delivered-To, Received) and with CR LF line ends again.
std::string WithoutDeliveryLines(const std::string& delivered);

}  // namespace taruvo::test
