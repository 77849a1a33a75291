// The modifier bits one-key browsing looks bindings up with.
#include "ui/onekey/OneKeyBrowsing.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

// Until the program installs its bindings no key has one.
class NoOneKeyBindings final : public OneKeyBrowsing {
 public:
  bool RunForKey(uint32_t, uint32_t, uint32_t, char32_t) override { return false; }
  bool RunForWheel(int, uint32_t) override { return false; }
};

ProcessService<OneKeyBrowsing>& OneKeyBrowsingSlot() {
  static NoOneKeyBindings none;
  static ProcessService<OneKeyBrowsing> slot(none);
  return slot;
}

}  // namespace

OneKeyBrowsing& CurrentOneKeyBrowsing() { return OneKeyBrowsingSlot().Current(); }

OneKeyBrowsing* SetOneKeyBrowsing(OneKeyBrowsing* browsing) { return OneKeyBrowsingSlot().Install(browsing); }

uint32_t OneKeyModifiersOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 16u : 0u) | (modifiers & Qt::ControlModifier ? 8u : 0u) |
         (modifiers & Qt::AltModifier ? 4u : 0u);
}

}  // namespace taruvo
