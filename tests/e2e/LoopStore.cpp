/*
 * Prepares mails for comparison by digest: StoredMail cuts the mail out of a room's log,
 * NormalisedMail evens out its line ends, and Sha256Hex turns the result into a printable key.
 */
#include "tests/e2e/LoopStore.h"

#include <openssl/sha.h>

#include <cstdio>

namespace taruvo::test {

std::string NormalisedMail(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 20);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dropping every CR and writing one before each LF turns both "\n" and "\r\n" into CRLF.
    if (bytes[i] == '\r') continue;
    if (bytes[i] == '\n') out += '\r';
    out += bytes[i];
  }
  while (out.ends_with("\r\n")) out.resize(out.size() - 2);
  return out;
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string hex;
  char two[3];
  for (const unsigned char byte : digest) {
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

std::string StoredMail(CXXFile& log, const MAILADDATA& record) {
  std::string article(record.length, '\0');
  log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
  // Shrinks to the count Read returned, so unread zero bytes never reach the digest.
  article.resize(log.Read(article.data(), record.length));
  const size_t end = article.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : article.substr(end + 4);
}

}  // namespace taruvo::test
