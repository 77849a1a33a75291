// Code page 932 conversion for the archive's 8-bit strings.
#include "platform/ArchiveText.h"

#if __has_include("platform/Cp932.h")
#include "platform/Cp932.h"
#define TARUVO_ARCHIVE_HAS_CP932 1
#endif

namespace taruvo {

#ifdef TARUVO_ARCHIVE_HAS_CP932

std::u16string ArchiveAnsiToWide(std::string_view bytes) { return Cp932ToUtf16(bytes); }
std::string ArchiveWideToAnsi(std::u16string_view text) { return Utf16ToCp932(text); }

#else

// Until the code page 932 tables are in the tree: ASCII passes, the rest
// becomes the replacement the converter will use.
std::u16string ArchiveAnsiToWide(std::string_view bytes) {
  std::u16string text;
  for (unsigned char c : bytes) text.push_back(c < 0x80 ? c : u'\uFFFD');
  return text;
}

std::string ArchiveWideToAnsi(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) bytes.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return bytes;
}

#endif

}  // namespace taruvo
