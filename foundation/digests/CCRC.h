// The 16-bit CRC that guards the settings containers and archive files:
// CRC-16/IBM-3740 (polynomial 0x1021, start 0xFFFF, not reflected, no final XOR).
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/digests/CCheckValue.h"

namespace taruvo {

class CCRC : public CCheckValue {
 public:
  CCRC() : CCheckValue(2) { Init(); }

  void Init() override { m_value = 0xFFFF; }
  void Update(uint8_t byte) override;
};

// The CRC-16 of length bytes in one call.
[[nodiscard]] uint16_t Crc16OfBuffer(const void* buffer, size_t length);

}  // namespace taruvo
