/*
 * Turns names into code page 932 keys and compares such keys by whole characters instead of single
 * bytes. Different names can share a key when they hold characters outside the code page, and the
 * lossy flag lets a caller notice this.
 */
#include "addressbook/Cp932Key.h"

#include "platform/text/Cp932.h"

namespace taruvo {

std::string MakeCp932Key(std::u16string_view text, bool* lossy) {
  std::string key;
  key.reserve(text.size() * 2);
  bool replaced = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const unsigned code = Cp932CodeOf(unit);
    // Code 0 means that there is no form, except for U+0000 itself. The letter A followed by a
    // surrogate pair gives the two bytes 41 FF.
    if (code == 0 && unit != 0) {
      // A surrogate pair is one character and gets one replacement.
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
      }
      key.push_back(kCp932KeyReplacement);
      replaced = true;
    } else if (code < 0x100) {
      key.push_back(static_cast<char>(code));
    } else {
      key.push_back(static_cast<char>(code >> 8));
      key.push_back(static_cast<char>(code & 0xFF));
    }
  }
  if (lossy != nullptr) *lossy = replaced;
  return key;
}

namespace {

// The next character of a key as one number (lead byte high); moves i on.
unsigned NextCp932KeyUnit(std::string_view key, size_t& i) {
  const auto lead = static_cast<unsigned char>(key[i++]);
  // The bytes 82 A0 give 0x82A0. A lead byte that ends the key counts alone, so i never passes the
  // end.
  if (IsCp932LeadByte(lead) && i < key.size()) return (lead << 8) | static_cast<unsigned char>(key[i++]);
  return lead;
}

}  // namespace

int CompareCp932Units(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned x = NextCp932KeyUnit(a, i);
    const unsigned y = NextCp932KeyUnit(b, j);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace taruvo
