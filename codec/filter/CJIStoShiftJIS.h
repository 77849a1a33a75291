// ISO-2022-JP (with JIS X 0201 katakana by escape or by SO/SI) to Shift_JIS.
// Unknown escape sequences and 8-bit bytes in single-byte mode pass through.
#pragma once

#include "codec/filter/ByteStateToShiftJis.h"
#include "codec/charset/JapaneseByteStates.h"

namespace taruvo {

class CJIStoShiftJIS : public ByteStateToShiftJis<Iso2022JpState> {};

}  // namespace taruvo
