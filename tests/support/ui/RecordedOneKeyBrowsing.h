// One-key browsing for tests of the windows around it: keeps every key and
// wheel turn it is offered and runs no binding, so the panes handle them.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/onekey/OneKeyBrowsing.h"

namespace taruvo::test {

class RecordedOneKeyBrowsing final : public OneKeyBrowsing {
 public:
  struct Offer {
    uint32_t key = 0;  // 0 for a wheel turn
    int delta = 0;
    uint32_t modifiers = 0;
    char32_t layoutChar = 0;
  };
  bool RunForKey(uint32_t virtualKey, uint32_t, uint32_t modifiers, char32_t layoutChar) override {
    m_offers.push_back(Offer{virtualKey, 0, modifiers, layoutChar});
    return false;
  }
  bool RunForWheel(int delta, uint32_t modifiers) override {
    m_offers.push_back(Offer{0, delta, modifiers});
    return false;
  }
  const std::vector<Offer>& Offers() const { return m_offers; }

 private:
  std::vector<Offer> m_offers;
};

}  // namespace taruvo::test
