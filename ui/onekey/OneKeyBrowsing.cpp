// The modifier bits one-key browsing looks bindings up with.
#include "ui/onekey/OneKeyBrowsing.h"

namespace taruvo {

namespace {

// Until the program installs its bindings no key has one.
class NoOneKeyBindings final : public OneKeyBrowsing {
 public:
  bool RunForKey(uint32_t, uint32_t, uint32_t) override { return false; }
  bool RunForWheel(int, uint32_t) override { return false; }
};

OneKeyBrowsing* g_installedOneKey = nullptr;

}  // namespace

OneKeyBrowsing& CurrentOneKeyBrowsing() {
  static NoOneKeyBindings none;
  return g_installedOneKey ? *g_installedOneKey : none;
}

OneKeyBrowsing* SetOneKeyBrowsing(OneKeyBrowsing* browsing) {
  OneKeyBrowsing* previous = g_installedOneKey;
  g_installedOneKey = browsing;
  return previous;
}

uint32_t OneKeyModifiersOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 16u : 0u) | (modifiers & Qt::ControlModifier ? 8u : 0u) |
         (modifiers & Qt::AltModifier ? 4u : 0u);
}

}  // namespace taruvo
