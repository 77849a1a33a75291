// One-key browsing as the mail window hands keys and wheel turns to it: a
// binding turns a key (or a notch) into a sequence of browsing steps. The
// mail window asks the installed one (the program's BrowseKeyBrowsing);
// without one no key has a binding.
#pragma once

#include <Qt>
#include <cstdint>

namespace taruvo {

class OneKeyBrowsing {
 public:
  virtual ~OneKeyBrowsing() = default;
  // A key went down in a mail window (virtual key, the key data's high word,
  // modifiers 16 Shift, 8 Ctrl, 4 Alt, and the character the keyboard
  // layout types with the key and Shift, 0 when not known); true when a
  // binding ran.
  virtual bool RunForKey(uint32_t virtualKey, uint32_t keyData, uint32_t modifiers, char32_t layoutChar = 0) = 0;
  // A wheel turn (delta of 120 per notch; smaller turns add up); true when
  // a binding ran.
  virtual bool RunForWheel(int delta, uint32_t modifiers) = 0;
};

// The modifier bits of a key or wheel event: 16 Shift, 8 Ctrl, 4 Alt.
uint32_t OneKeyModifiersOf(Qt::KeyboardModifiers modifiers);

OneKeyBrowsing& CurrentOneKeyBrowsing();
// Installs one (null restores the one without bindings); returns the previous one.
OneKeyBrowsing* SetOneKeyBrowsing(OneKeyBrowsing* browsing);

}  // namespace taruvo
