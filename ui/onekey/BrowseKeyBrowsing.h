// One-key browsing over the BROWSKEY.DAB bindings: a key-down or a wheel
// notch of a mail window finds its binding, and the sequence for the
// focused pane runs through COneKeyProcessor. Wheel turns smaller than a
// notch add up until they make one.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/onekey/OneKeyBrowsing.h"

namespace taruvo {

class CTBKCustomizeList;
class OneKeyHost;

// Whole notches out of wheel deltas (120 a notch): what is left over waits
// for the next turn in the same direction; a turn the other way starts
// afresh.
class WheelNotches {
 public:
  // The signed number of whole notches now complete.
  int Add(int delta);
  void Reset() { m_rest = 0; }

 private:
  int m_rest = 0;
};

class BrowseKeyBrowsing final : public OneKeyBrowsing {
 public:
  // keys: the application's bindings (null: none); keyToChar: SETTING.DAT's
  // KeyToChar. Both are asked at each key.
  BrowseKeyBrowsing(std::function<const CTBKCustomizeList*()> keys, OneKeyHost& host,
                    std::function<int32_t()> keyToChar)
      : m_keys(std::move(keys)), m_host(host), m_keyToChar(std::move(keyToChar)) {}

  bool RunForKey(uint32_t virtualKey, uint32_t keyData, uint32_t modifiers, char32_t layoutChar = 0) override;
  // Shift or Ctrl with the wheel look the notch up with the Ctrl bit.
  bool RunForWheel(int delta, uint32_t modifiers) override;

 private:
  // Runs the sequence of the focused pane; false when it is empty.
  bool RunSequenceOf(const class CTBKCustomizeData* binding);

  std::function<const CTBKCustomizeList*()> m_keys;
  OneKeyHost& m_host;
  std::function<int32_t()> m_keyToChar;
  WheelNotches m_notches;
  const void* m_wheelWindow = nullptr;
};

}  // namespace taruvo
