// One-key browsing as the mail window hands keys and wheel notches to it:
// a binding turns a key (or a notch) into a browsing step. The mail window
// asks the installed one; until one-key browsing is built the waiting one
// (ui/waiting/) answers that no binding ran.
#pragma once

#include <Qt>
#include <cstdint>

namespace taruvo {

class OneKeyBrowsing {
 public:
  virtual ~OneKeyBrowsing() = default;
  // A key went down in a mail window (virtual key, the key data's high word,
  // modifiers 16 Shift, 8 Ctrl, 4 Alt); true when a binding ran.
  virtual bool RunForKey(uint32_t virtualKey, uint32_t keyData, uint32_t modifiers) = 0;
  // A wheel notch (delta of 120 per notch); true when a binding ran.
  virtual bool RunForWheel(int delta, uint32_t modifiers) = 0;
};

// The modifier bits of a key or wheel event: 16 Shift, 8 Ctrl, 4 Alt.
uint32_t OneKeyModifiersOf(Qt::KeyboardModifiers modifiers);

OneKeyBrowsing& CurrentOneKeyBrowsing();
// Installs one (null restores the waiting default); returns the previous one.
OneKeyBrowsing* SetOneKeyBrowsing(OneKeyBrowsing* browsing);

}  // namespace taruvo
