// OpenSSL's SHA-1 for the tests.
#include "tests/support/Sha1Oracle.h"

#include <openssl/sha.h>

namespace taruvo::test {

std::string Sha1Hex(std::string_view bytes) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // The high four bits come first, so the byte 0x0A gives "0a": a small byte keeps its leading
  // zero and the length never varies.
  for (const unsigned char b : digest) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}

}  // namespace taruvo::test
