// Folder digests and canonical folder spellings.
#include "appcore/instance/FolderIdentity.h"

#include <cstdio>
#include <system_error>

#include "foundation/digests/Crc64.h"

namespace taruvo {

namespace {

// Reduces paths to short, stable names by way of a canonical spelling, a lossless UTF-16 text and
// a CRC-64. Callers canonicalise the data folder first, since the digest functions take the path
// as it stands and two spellings of one folder would give two names. A change in any of these
// steps changes the resulting names.
void FeedText(Crc64State& state, std::u16string_view text) {
  uint8_t bytes[2];
  for (const char16_t unit : text) {
    bytes[0] = static_cast<uint8_t>(unit & 0xFF);
    bytes[1] = static_cast<uint8_t>(unit >> 8);
    Crc64(state, bytes, 2);
  }
  // The closing NUL keeps the boundary between texts in the digest, so "ab" and "c" feed different
  // bytes from "a" and "bc".
  const uint8_t nul[2] = {0, 0};
  Crc64(state, nul, 2);
}

// Length of the valid UTF-8 sequence at the start of bytes (0 when invalid),
// and its code point.
size_t Utf8Sequence(std::string_view bytes, char32_t& point) {
  // Reads the first byte unchecked, so bytes must not be empty.
  const auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || bytes.size() < length) return 0;
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for two, three or four
  // bytes.
  point = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80) return 0;
    point = (point << 6) | (next & 0x3F);
  }
  // The smallest code point for each length, which rejects overlong forms: E0 80 80 decodes to 0,
  // below 0x800.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string FolderIdentityDigest(std::u16string_view first, std::u16string_view second) {
  Crc64State state;
  Crc64Init(state);
  FeedText(state, first);
  FeedText(state, second);
  uint64_t value = 0;
  Crc64Get(state, value);
  char text[17];
  // Printed in two halves because unsigned long may have only 32 bits; 16 digits and the NUL fill
  // the buffer.
  std::snprintf(text, sizeof text, "%08lx%08lx", static_cast<unsigned long>(value >> 32),
                static_cast<unsigned long>(value & 0xFFFFFFFF));
  return text;
}

std::u16string PathDigestText(const std::filesystem::path& path) {
  std::string_view bytes = path.native();
  std::u16string text;
  while (!bytes.empty()) {
    char32_t point = 0;
    const size_t length = Utf8Sequence(bytes, point);
    if (length == 0) {
      // Byte 0xFF becomes U+DCFF. Valid sequences cannot yield a lone surrogate, so the two stay
      // distinct.
      text += static_cast<char16_t>(0xDC00 + static_cast<uint8_t>(bytes[0]));
      bytes.remove_prefix(1);
      continue;
    }
    if (point >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      text += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(point);
    }
    bytes.remove_prefix(length);
  }
  return text;
}

std::filesystem::path CanonicalFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  // Errors fall back to a less resolved spelling, so a path is returned even then.
  if (error) absolute = folder;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  if (error) canonical = absolute.lexically_normal();
  std::string text = canonical.native();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The empty first text still feeds its NUL.
std::string DataFolderDigest(const std::filesystem::path& canonicalDataFolder) {
  return FolderIdentityDigest(u"", PathDigestText(canonicalDataFolder));
}

std::string RegistrationDigest(const std::filesystem::path& program, const std::filesystem::path& canonicalDataFolder) {
  return FolderIdentityDigest(PathDigestText(program), PathDigestText(canonicalDataFolder));
}

}  // namespace taruvo
