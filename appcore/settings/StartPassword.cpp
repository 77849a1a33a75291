// PBKDF2 through OpenSSL; the comparison takes the same time wherever the
// hashes differ.
#include "appcore/settings/StartPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cassert>
#include <charconv>
#include <optional>
#include <vector>

#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// This is the first field of the stored text, and CheckStartPassword refuses a text that starts
// with anything else. A change here, or to the digest in Derive, makes hashes already saved stop
// matching.
constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string Hex(const unsigned char* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    // The high half of the byte goes first, the order FromHex reads back: 0xAF gives 'a' (10),
    // then 'f' (15).
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

std::optional<std::vector<unsigned char>> FromHex(std::string_view text) {
  // An odd length cannot be whole bytes. An empty text passes and gives an empty vector, so the
  // caller has to check sizes itself.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned char> bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto [end, ec] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, bytes[i], 16);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // "4g" would read as 4. Comparing the end pointer insists that both characters were used.
    if (ec != std::errc() || end != text.data() + 2 * i + 2) return std::nullopt;
  }
  return bytes;
}

// Storing and checking both derive through here, so the same password reaches PBKDF2 as the same
// UTF-8 bytes. The buffer at out must hold kHashBytes.
bool Derive(std::u16string_view password, const unsigned char* salt, size_t saltSize, int iterations,
            unsigned char* out) {
  std::string utf8 = Utf16ToUtf8(password);
  bool ok = PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), salt, static_cast<int>(saltSize),
                              iterations, EVP_sha256(), static_cast<int>(kHashBytes), out) == 1;
  // The UTF-8 copy is wiped whether or not the derivation worked; OPENSSL_cleanse is used because
  // a plain memset before the string dies may be optimised away.
  OPENSSL_cleanse(utf8.data(), utf8.size());
  return ok;
}

}  // namespace

std::u16string HashStartPassword(std::u16string_view password) {
  if (password.empty()) return {};
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kHashBytes> hash{};
  // Without randomness or a hash there is no safe form to store; an assert,
  // as OpenSSL failing here means the process cannot do cryptography at all.
  [[maybe_unused]] bool salted = RAND_bytes(salt.data(), static_cast<int>(salt.size())) == 1;
  assert(salted);
  [[maybe_unused]] bool derived = Derive(password, salt.data(), salt.size(), kStartPasswordIterations, hash.data());
  assert(derived);
  // The iteration count travels with the hash, so a later change of kStartPasswordIterations
  // leaves stored hashes checkable. At 200,000 the text is 13+1+6+1+32+1+64 = 118 characters.
  std::string text = std::string(kScheme) + "$" + std::to_string(kStartPasswordIterations) + "$" +
                     Hex(salt.data(), salt.size()) + "$" + Hex(hash.data(), hash.size());
  return Utf8ToUtf16(text);
}

bool CheckStartPassword(std::u16string_view hash, std::u16string_view entered) {
  std::string text = Utf16ToUtf8(hash);
  std::string_view rest = text;
  // Each call cuts the next '$' field off rest, so the calls below must stay in the order the text
  // was written. Once the text runs out it returns empty fields, which the later checks refuse.
  auto field = [&rest]() {
    size_t end = rest.find('$');
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
  };
  if (field() != kScheme) return false;
  std::string_view iterText = field();
  int iterations = 0;
  auto [end, ec] = std::from_chars(iterText.data(), iterText.data() + iterText.size(), iterations);
  if (ec != std::errc() || end != iterText.data() + iterText.size()) return false;
  // The count comes from the settings file, so it is bounded before Derive spends time on it.
  if (iterations < 1'000 || iterations > 10'000'000) return false;
  auto salt = FromHex(field());
  auto stored = FromHex(field());
  // The length test has to come before the comparison, which reads kHashBytes from stored whatever
  // its size.
  if (!salt || salt->empty() || !stored || stored->size() != kHashBytes) return false;
  std::array<unsigned char, kHashBytes> derived{};
  if (!Derive(entered, salt->data(), salt->size(), iterations, derived.data())) return false;
  bool same = CRYPTO_memcmp(derived.data(), stored->data(), kHashBytes) == 0;
  OPENSSL_cleanse(derived.data(), derived.size());
  return same;
}

}  // namespace taruvo
