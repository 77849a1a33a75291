// A test certificate authority and server certificates made with the openssl
// program in a test's temporary folder, for TLS tests against local servers.
#pragma once

#include <filesystem>
#include <string>

namespace taruvo::test {

class TestCertificates {
 public:
  struct Server {
    std::filesystem::path chain;  // leaf certificate (PEM)
    std::filesystem::path key;    // its private key (PEM)
  };

  // Makes the authority in `folder` (which must exist). Fails the test when
  // openssl cannot be run.
  explicit TestCertificates(const std::filesystem::path& folder);

  // The authority's certificate: point SSL_CERT_FILE at it to trust it.
  const std::filesystem::path& AuthorityFile() const { return m_caCert; }
  // A certificate signed by the authority; `altNames` is a subjectAltName
  // value ("IP:127.0.0.1,DNS:localhost"). Expired: valid until yesterday.
  Server Issue(const std::string& name, const std::string& altNames, bool expired = false);
  // A certificate signed by its own key, not by the authority.
  Server SelfSigned(const std::string& name, const std::string& altNames);

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_caCert;
  std::filesystem::path m_caKey;
};

// Sets SSL_CERT_FILE for the lifetime of the scope (restoring the old value).
class TrustScope {
 public:
  explicit TrustScope(const std::filesystem::path& authorityFile);
  ~TrustScope();
  TrustScope(const TrustScope&) = delete;
  TrustScope& operator=(const TrustScope&) = delete;

 private:
  bool m_had = false;
  std::string m_old;
};

}  // namespace taruvo::test
