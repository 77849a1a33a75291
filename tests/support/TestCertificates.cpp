// Certificates by the real openssl program, elliptic-curve keys for speed.
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/ProgramOutput.h"

namespace taruvo::test {
namespace {

// A failed ASSERT leaves only this function: the caller goes on to its next step, with the test
// already marked as failed. The message names arguments[1], the openssl subcommand, so the list
// needs at least two entries.
void Run(const std::vector<std::string>& arguments) {
  ASSERT_TRUE(ProgramOutput(arguments).has_value()) << "openssl failed: " << arguments[1];
}

// Makes req create a new key in the same run. -nodes leaves the key file unencrypted, so neither
// openssl nor a server asks for a passphrase.
std::vector<std::string> NewKeyArgs(const std::filesystem::path& key) {
  return {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key.string()};
}

}  // namespace

TestCertificates::TestCertificates(const std::filesystem::path& folder)
    : m_folder(folder), m_caCert(folder / "ca.pem"), m_caKey(folder / "ca.key") {
  std::vector<std::string> args = {"openssl", "req", "-x509"};
  for (auto& a : NewKeyArgs(m_caKey)) args.push_back(a);
  // CA:TRUE and keyCertSign are what let a verifying client accept this certificate as the issuer
  // of others.
  for (const char* a : {"-days", "2", "-subj", "/CN=Taruvo Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                        "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-out"})
    args.emplace_back(a);
  args.push_back(m_caCert.string());
  Run(args);
}

// Works in two steps: a request with a new key, then the authority's signature on it. The name
// serves as common name and as base of the file names, so a second call with the same name
// overwrites the first one's files.
TestCertificates::Server TestCertificates::Issue(const std::string& name, const std::string& altNames, bool expired) {
  Server server{m_folder / (name + ".pem"), m_folder / (name + ".key")};
  const std::filesystem::path request = m_folder / (name + ".csr");
  const std::filesystem::path extensions = m_folder / (name + ".ext");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // openssl reads it.
  std::ofstream(extensions) << "subjectAltName=" << altNames << "\nextendedKeyUsage=serverAuth\n";
  std::vector<std::string> args = {"openssl", "req", "-new"};
  for (auto& a : NewKeyArgs(server.key)) args.push_back(a);
  for (std::string a : {std::string("-subj"), "/CN=" + name, std::string("-out"), request.string()}) args.push_back(a);
  Run(args);
  // -days -1 puts the end of validity before its start: expired from the start.
  Run({"openssl", "x509", "-req", "-in", request.string(), "-CA", m_caCert.string(), "-CAkey", m_caKey.string(),
       "-CAcreateserial", "-days", expired ? "-1" : "2", "-extfile", extensions.string(), "-out",
       server.chain.string()});
  return server;
}

// With -x509, req signs with the new key itself, so one run is enough and the alternative names go
// in by -addext.
TestCertificates::Server TestCertificates::SelfSigned(const std::string& name, const std::string& altNames) {
  Server server{m_folder / (name + ".pem"), m_folder / (name + ".key")};
  std::vector<std::string> args = {"openssl", "req", "-x509"};
  for (auto& a : NewKeyArgs(server.key)) args.push_back(a);
  for (std::string a : {std::string("-days"), std::string("2"), std::string("-subj"), "/CN=" + name,
                        std::string("-addext"), "subjectAltName=" + altNames, std::string("-out"),
                        server.chain.string()})
    args.push_back(a);
  Run(args);
  return server;
}

TrustScope::TrustScope(const std::filesystem::path& authorityFile) {
  if (const char* old = std::getenv("SSL_CERT_FILE")) {
    // Kept apart from the value, so that a variable set to the empty string is not taken for an
    // unset one.
    m_had = true;
    m_old = old;
  }
  ::setenv("SSL_CERT_FILE", authorityFile.c_str(), 1);
}

TrustScope::~TrustScope() {
  if (m_had) ::setenv("SSL_CERT_FILE", m_old.c_str(), 1);
  else ::unsetenv("SSL_CERT_FILE");
}

}  // namespace taruvo::test
