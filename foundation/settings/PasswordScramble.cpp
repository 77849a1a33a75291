// Bytes are XORed with a fixed key and chained (each scrambled byte is
// added to the next), then written as two characters from two alphabets, so
// the stored text is printable and safe in "key=value" lines.
#include "foundation/settings/PasswordScramble.h"

#include <array>
#include <cstdint>
#include <vector>

namespace taruvo {
namespace {

constexpr std::array<uint8_t, 16> kKey = {0x6B, 0x1F, 0xC4, 0x93, 0x2E, 0xD7, 0x58, 0xA1,
                                          0x3C, 0xF0, 0x85, 0x47, 0xBA, 0x0D, 0x72, 0xE9};
constexpr uint8_t kChainStart = 0x5A;
constexpr std::u16string_view kHighAlphabet = u"GHJKLMNPQRSTUVWX";
constexpr std::u16string_view kLowAlphabet = u"bcdfghjkmnpqrstv";

std::u16string ScrambleBytes(const std::vector<uint8_t>& bytes) {
  std::u16string out;
  out.reserve(bytes.size() * 2);
  uint8_t chain = kChainStart;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The addition wraps modulo 256, which UnscrambleBytes undoes by subtracting the same chain
    // value. For x = 0x64 the characters are high index 6, 'N', and low index 4, 'g'.
    const auto x = static_cast<uint8_t>((bytes[i] ^ kKey[i % kKey.size()]) + chain);
    chain = x;
    out += kHighAlphabet[x >> 4];
    out += kLowAlphabet[x & 0x0F];
  }
  return out;
}

std::optional<std::vector<uint8_t>> UnscrambleBytes(std::u16string_view stored) {
  if (stored.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(stored.size() / 2);
  uint8_t chain = kChainStart;
  for (std::size_t i = 0; i < stored.size(); i += 2) {
    // The position in the alphabet is the half-byte itself. Each place in the pair has its own
    // alphabet, so swapped characters or changed letter case fail the whole text.
    const std::size_t high = kHighAlphabet.find(stored[i]);
    const std::size_t low = kLowAlphabet.find(stored[i + 1]);
    if (high == std::u16string_view::npos || low == std::u16string_view::npos) return std::nullopt;
    const auto x = static_cast<uint8_t>(high << 4 | low);
    // bytes.size() is still the index of the byte being restored, so the key position matches
    // ScrambleBytes. The inner cast wraps the difference: 0x10 - 0xF0 becomes 0x20.
    bytes.push_back(static_cast<uint8_t>(static_cast<uint8_t>(x - chain) ^ kKey[bytes.size() % kKey.size()]));
    chain = x;
  }
  return bytes;
}

}  // namespace

std::u16string ScramblePassword(std::u16string_view password) {
  std::vector<uint8_t> bytes;
  bytes.reserve(password.size() * 2);
  for (const char16_t unit : password) {
    // Splitting by value fixes the byte order whatever the machine's own is.
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return ScrambleBytes(bytes);
}

std::u16string ScramblePasswordBytes(std::string_view password) {
  return ScrambleBytes(std::vector<uint8_t>(password.begin(), password.end()));
}

std::optional<std::u16string> UnscramblePasswordWide(std::u16string_view stored) {
  // UnscrambleBytes accepts any even length; a multiple of four also makes the byte count even, so
  // reading byte i + 1 below stays in range.
  if (stored.size() % 4 != 0) return std::nullopt;
  const auto bytes = UnscrambleBytes(stored);
  if (!bytes) return std::nullopt;
  std::u16string password;
  for (std::size_t i = 0; i < bytes->size(); i += 2) {
    password += static_cast<char16_t>((*bytes)[i] | (*bytes)[i + 1] << 8);
  }
  return password;
}

// An empty stored text gives an empty password, not nullopt.
std::optional<std::string> UnscramblePassword(std::u16string_view stored) {
  const auto bytes = UnscrambleBytes(stored);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace taruvo
