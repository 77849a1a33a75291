// Control-character checks for text written into headers.
#include "codec/header/HeaderSafety.h"

namespace taruvo {

// Finds or replaces control characters in header text, with one test for bytes and UTF-16 units
// alike: below 0x20, or 0x7F.
bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    // Where plain char is signed, a byte such as 0x82 would be negative and pass for a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

bool HasControlCharacter(std::u16string_view text) {
  for (const char16_t unit : text) {
    if (unit < 0x20 || unit == 0x7F) return true;
  }
  return false;
}

std::u16string WithoutControlCharacters(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& unit : out) {
    if (unit < 0x20 || unit == 0x7F) unit = u'?';
  }
  return out;
}

}  // namespace taruvo
