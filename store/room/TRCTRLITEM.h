// One row of the owner-drawn title tree of a mail window, as a store fills
// it: the article's id as owner data, its indent, the selected flag and the
// text width the control measures later.
#pragma once

#include <cstdint>

namespace taruvo {

struct TRCTRLITEM {
  uint64_t ownerData = 0;  // the low 32 bits: the record's id
  uint16_t level = 0;      // indent (the thread depth)
  uint32_t flags = 0;      // TRIF_ bits
  int32_t textWidth = 0;   // measured by the control; 0 until then
};

constexpr uint32_t TRIF_SELECTED = 0x20;

}  // namespace taruvo
