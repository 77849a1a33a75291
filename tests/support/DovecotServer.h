// A private Dovecot (POP3, plain and TLS from the first byte, and optionally
// SASL for a mail server) for tests: its
// own configuration, state, log and Maildirs under a test's folder, on free
// loopback ports, with passwd-file users. Nothing system-wide is touched.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace taruvo::test {

class DovecotServer {
 public:
  struct User {
    std::string name;
    std::string password;
  };

  // `folder` must exist and be empty, inside the test's temporary folder
  // (both are opened to other users for traversal); `chain`/`key` are the TLS server's
  // certificate and key (PEM). Users get empty Maildirs. The server is not
  // started yet, so that a test can fill the Maildirs first.
  // With `smtpAuth` the authentication service also listens on a loopback
  // port (AuthPort) for a mail server's SASL requests, offering PLAIN, LOGIN
  // and CRAM-MD5.
  DovecotServer(const std::filesystem::path& folder, const std::vector<User>& users,
                const std::filesystem::path& chain, const std::filesystem::path& key, bool apop = false,
                bool smtpAuth = false);
  ~DovecotServer();
  DovecotServer(const DovecotServer&) = delete;
  DovecotServer& operator=(const DovecotServer&) = delete;

  // Starts Dovecot and waits until both ports answer; false (with the log in
  // the failure message) when it does not come up.
  [[nodiscard]] bool Start();
  uint16_t PlainPort() const { return m_plainPort; }
  uint16_t TlsPort() const { return m_tlsPort; }
  uint16_t AuthPort() const { return m_authPort; }

  // Puts a mail into the user's Maildir (new/) under `name`, which the server
  // gives as the mail's UIDL.
  void AddMail(const std::string& user, const std::string& name, const std::string& bytes);
  // The names of the mails still in the user's Maildir.
  std::vector<std::string> MailNames(const std::string& user) const;
  std::filesystem::path Maildir(const std::string& user) const;
  std::string Log() const;

 private:
  std::filesystem::path m_folder;
  uint16_t m_plainPort = 0;
  uint16_t m_tlsPort = 0;
  uint16_t m_authPort = 0;
  pid_t m_pid = -1;
  uid_t m_mailUid;
  gid_t m_mailGid;
};

// The bytes a POP3 server sends for a stored mail, before dot-stuffing:
// every line ended by CR LF.
std::string WithCrLfLines(std::string_view mail);

}  // namespace taruvo::test
