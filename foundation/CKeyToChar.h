// Which character a virtual key (with or without Shift) types, for showing and
// matching one-key browsing keys. The printable ASCII characters follow the
// Japanese (JIS) keyboard layout, the layout the stored key maps were made on,
// so a key map means the same characters on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace taruvo {

struct KTCI {
  std::uint8_t virtualKey;
  std::uint8_t character;
  // 1 = without Shift, 2 = with Shift, 3 = both.
  std::uint8_t shiftStates;
};

// The key and Shift state that type a printable ASCII character (32..126) on
// the JIS layout; nothing for other characters.
struct KeyStroke {
  std::uint8_t virtualKey;
  bool shift;
};
std::optional<KeyStroke> JisKeyForCharacter(char16_t character);

class CKeyToChar {
 public:
  CKeyToChar();
  virtual ~CKeyToChar() = default;

  // The character of the first record for this key whose shift states include
  // the requested one, or 0.
  char KeyToChar(std::uint8_t virtualKey, bool shifted) const;

  const std::vector<KTCI>& Records() const { return m_records; }

 private:
  std::vector<KTCI> m_records;
};

}  // namespace taruvo
