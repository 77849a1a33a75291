// Multibyte <-> UTF-16 through the cp932 table and the UTF-8 codec.
#include "foundation/text/TextConversion.h"

#include <algorithm>

#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Converts strings between UTF-16 and the bytes of a code page, and decodes whole file images.
// DecodeTextBuffer picks the encoding from the byte-order mark: UTF-16 is put together in
// Utf16Units, while other bytes are tidied first and then go through MBToWCBuf.
constexpr char kCtrlZ = 0x1A;

bool IsSurrogatePairAt(std::u16string_view text, size_t i) {
  return text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
         text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
}

// True when some character of the text has no cp932 form.
bool NeedsCp932Default(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsSurrogatePairAt(text, i)) return true;
    // NUL is let through because a table result of 0 is read here as having no cp932 form.
    if (text[i] != 0 && Cp932CodeOf(text[i]) == 0) return true;
  }
  return false;
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    // The bytes 41 00 give 0x4100 in big-endian order and 0x0041 in little-endian order.
    const char16_t unit = bigEndian ? static_cast<char16_t>(first << 8 | second)
                                    : static_cast<char16_t>(second << 8 | first);
    units.push_back(unit == 0 ? u' ' : unit);
  }
  if (!units.empty() && units.back() == kCtrlZ) units.pop_back();
  return units;
}

}  // namespace

void MBToWCBuf(int codePage, std::string_view bytes, std::u16string& out) {
  out = codePage == kCodePageUtf8 ? Utf8ToUtf16(bytes) : Cp932ToUtf16(bytes);
  // Takes off one NUL at most; a result ending in two keeps the first.
  if (!out.empty() && out.back() == u'\0') out.pop_back();
}

void WCToMBBuf(int codePage, std::u16string_view text, std::string& out, bool* usedDefault) {
  if (usedDefault != nullptr) *usedDefault = false;
  if (codePage == kCodePageUtf8) {
    out = Utf16ToUtf8(text);
  } else {
    out = Utf16ToCp932(text);
    // Judged from the source text, since a "?" in the output may equally have been a real question
    // mark.
    if (usedDefault != nullptr) *usedDefault = NeedsCp932Default(text);
  }
  if (!out.empty() && out.back() == '\0') out.pop_back();
}

std::string ToUtf8(std::u16string_view text) { return Utf16ToUtf8(text); }

std::u16string DecodeTextBuffer(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    return Utf16Units(bytes.substr(2), false);
  }
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
    return Utf16Units(bytes.substr(2), true);
  }
  int codePage = kCodePage932;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    codePage = kCodePageUtf8;
    bytes.remove_prefix(3);
  }
  if (!bytes.empty() && bytes.back() == kCtrlZ) bytes.remove_suffix(1);
  std::string copy(bytes);
  // Comes before the conversion, so MBToWCBuf finds no final NUL to drop: "AB" with a NUL behind
  // it becomes "AB" and a space.
  std::replace(copy.begin(), copy.end(), '\0', ' ');
  std::u16string text;
  MBToWCBuf(codePage, copy, text);
  return text;
}

}  // namespace taruvo
