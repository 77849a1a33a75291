// Attachment file names.
#include "codec/header/AttachmentNames.h"

#include "foundation/text/TextCompare.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Makes a file name taken from mail into one usable path component, and looks up a default
// extension for a media type. Sanitising runs in a fixed order: the path is cut off, leading dots
// and blanks go, bad units become underscores, and only then is the length capped. The fallback
// name is chosen last, once it is clear that nothing is left.
constexpr std::u16string_view kBadUnits = u"\"*/:<>?|";
constexpr size_t kMaxKeptExtension = 32;

bool IsBad(char16_t c) { return c < 32 || c == 127 || kBadUnits.find(c) != std::u16string_view::npos; }

// Cuts text to at most maxBytes of UTF-8 without splitting a character.
std::u16string CutToBytes(std::u16string_view text, size_t maxBytes) {
  size_t bytes = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    // A surrogate pair is taken whole, as 2 units and 4 bytes, so the cut never leaves half of it.
    // A lone surrogate counts as 3 bytes.
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    const size_t units = pair ? 2 : 1;
    const size_t charBytes = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (bytes + charBytes > maxBytes) break;
    bytes += charBytes;
    i += units;
  }
  return std::u16string(text.substr(0, i));
}

std::u16string CapLength(std::u16string name) {
  if (Utf16ToUtf8(name).size() <= kMaxFileNameBytes) return name;
  const size_t dot = name.rfind(u'.');
  std::u16string extension;
  // A dot at index 0 or a longer tail is not taken as an extension, and the whole name is then cut
  // at its end. 32 units are at most 96 bytes, so the subtraction from kMaxFileNameBytes below
  // cannot wrap.
  if (dot != std::u16string::npos && dot > 0 && name.size() - dot <= kMaxKeptExtension) extension = name.substr(dot);
  const size_t extensionBytes = Utf16ToUtf8(extension).size();
  return CutToBytes(std::u16string_view(name).substr(0, name.size() - extension.size()),
                    kMaxFileNameBytes - extensionBytes) +
         extension;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareBytesNoCase(a, b, a.size()) == 0;
}

}  // namespace

std::u16string SanitizeFileName(std::u16string_view name) {
  if (name.empty()) return {};
  const size_t separator = name.find_last_of(u"/\\");
  if (separator != std::u16string_view::npos) name.remove_prefix(separator + 1);
  while (!name.empty() && (name.front() == u'.' || name.front() == u' ' || name.front() == u'\t')) {
    name.remove_prefix(1);
  }
  std::u16string result(name);
  for (char16_t& c : result) {
    if (IsBad(c)) c = u'_';
  }
  result = CapLength(std::move(result));
  if (result.empty() || result == u"." || result == u"..") return std::u16string(kGeneratedAttachmentName);
  return result;
}

std::u16string DefaultExtensionForType(std::string_view type, std::string_view subtype) {
  struct Row {
    std::string_view type, subtype;
    std::u16string_view extension;
  };
  // The first matching row wins, so text/html has to stand before the text wildcard. The empty
  // type matches only an empty type, because EqualNoCase compares sizes first.
  static constexpr Row kRows[] = {
      {"", "*", u".txt"},          {"text", "html", u".html"},  {"text", "*", u".txt"},
      {"message", "rfc822", u".eml"}, {"message", "*", u".txt"}, {"image", "gif", u".gif"},
      {"image", "jpeg", u".jpg"},   {"image", "png", u".png"},   {"video", "mpeg", u".mpg"},
  };
  for (const Row& row : kRows) {
    if (EqualNoCase(type, row.type) && (row.subtype == "*" || EqualNoCase(subtype, row.subtype))) {
      return std::u16string(row.extension);
    }
  }
  return {};
}

}  // namespace taruvo
