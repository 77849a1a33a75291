// The modifier bits one-key browsing looks bindings up with.
#include "ui/OneKeyBrowsing.h"

namespace taruvo {

uint32_t OneKeyModifiersOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 16u : 0u) | (modifiers & Qt::ControlModifier ? 8u : 0u) |
         (modifiers & Qt::AltModifier ? 4u : 0u);
}

}  // namespace taruvo
