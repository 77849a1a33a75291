// Finding and running one-key bindings for keys and wheel notches.
#include "ui/onekey/BrowseKeyBrowsing.h"

#include <cstdlib>

#include "appcore/datafiles/CTBKCustomizeList.h"
#include "ui/onekey/OneKeyProcessor.h"

namespace taruvo {

// Turns key presses and wheel turns into bindings and runs the sequence of the host's active pane
// through COneKeyProcessor. Wheel deltas first pass through this accumulator, which keeps the
// unfinished part of a notch between calls.
int WheelNotches::Add(int delta) {
  if ((delta > 0 && m_rest < 0) || (delta < 0 && m_rest > 0)) m_rest = 0;
  m_rest += delta;
  const int notches = m_rest / 120;
  // Division truncates towards zero, so the rest keeps its sign: 80 and 80 make one notch and
  // leave 40; a following -120 drops the 40 and gives -1.
  m_rest -= notches * 120;
  return notches;
}

bool BrowseKeyBrowsing::RunSequenceOf(const CTBKCustomizeData* binding) {
  if (binding == nullptr) return false;
  const auto pane = static_cast<CTBKCustomizeData::Pane>(m_host.ActivePane());
  const std::vector<uint32_t>& codes = binding->SequenceFor(pane);
  if (codes.empty()) return false;
  // The processor works on its own copy: a code may change the bindings.
  COneKeyProcessor(codes).Run(m_host);
  return true;
}

bool BrowseKeyBrowsing::RunForKey(uint32_t virtualKey, uint32_t /*keyData*/, uint32_t modifiers, char32_t layoutChar) {
  const CTBKCustomizeList* keys = m_keys ? m_keys() : nullptr;
  if (keys == nullptr || virtualKey > 255) return false;
  const int32_t keyToChar = m_keyToChar ? m_keyToChar() : 0;
  return RunSequenceOf(keys->FindKey(static_cast<uint8_t>(modifiers), virtualKey, keyToChar, layoutChar));
}

bool BrowseKeyBrowsing::RunForWheel(int delta, uint32_t modifiers) {
  // Notches add up per window.
  const void* window = m_host.ActiveChild();
  if (window != m_wheelWindow) {
    m_notches.Reset();
    m_wheelWindow = window;
  }
  // Added before the bindings are checked, so turns made without bindings do not pile up into
  // later notches.
  const int notches = m_notches.Add(delta);
  const CTBKCustomizeList* keys = m_keys ? m_keys() : nullptr;
  if (keys == nullptr || notches == 0) return false;
  const uint8_t key = notches > 0 ? kOneKeyWheelUp : kOneKeyWheelDown;
  const uint8_t lookup = (modifiers & (kOneKeyShift | kOneKeyCtrl)) != 0 ? kOneKeyCtrl : 0;
  bool ran = false;
  for (int i = 0; i < std::abs(notches); ++i) {
    // Binding and pane are looked up anew for each notch, since the previous sequence may have
    // changed them. The first notch with nothing to run ends the loop.
    if (!RunSequenceOf(keys->FindKeyBinding(lookup, key))) break;
    ran = true;
  }
  return ran;
}

}  // namespace taruvo
