// The one-key browsing codes as the keys page offers them (their labels, in
// the page's order) and the keys a binding can name with their display
// names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace taruvo {

struct OneKeyCommand {
  uint32_t code;
  std::u16string_view label;
};

// The 93 codes a sequence may hold, in the order the keys page lists them.
std::span<const OneKeyCommand> OneKeyCommands();
// The label of a code; "???" for a code outside the list.
std::u16string_view OneKeyCommandName(uint32_t code);

// One key of the keys page's list: a character (virtual key 0) or a named
// key (character 0).
struct OneKeyKey {
  uint8_t character;
  uint8_t virtualKey;
  std::u16string_view name;  // empty: the character shows as itself
};

// The 97 keys a binding can name, in the page's order: the characters 0x20
// to 0x60 and 0x7B to 0x7E, then the named keys and the two wheel notches.
std::span<const OneKeyKey> OneKeyKeys();
// "Shift+", "Ctrl+" and "Alt+" for the modifier bits present, then the key's
// name (or its character).
std::u16string OneKeyDisplayName(uint8_t modifiers, uint8_t character, uint8_t virtualKey);

}  // namespace taruvo
