// Stands in for one-key browsing until it is built: keeps every key and
// wheel notch it is offered and runs no binding, so the mail window's panes
// handle them themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/OneKeyBrowsing.h"

namespace taruvo {

class WaitingOneKeyBrowsing final : public OneKeyBrowsing {
 public:
  struct Offer {
    uint32_t key = 0;  // 0 for a wheel notch
    int delta = 0;
    uint32_t modifiers = 0;
  };
  bool RunForKey(uint32_t virtualKey, uint32_t keyData, uint32_t modifiers) override;
  bool RunForWheel(int delta, uint32_t modifiers) override;
  const std::vector<Offer>& Offers() const { return m_offers; }

 private:
  std::vector<Offer> m_offers;
};

}  // namespace taruvo
