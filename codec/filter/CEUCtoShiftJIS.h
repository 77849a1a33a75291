// EUC-JP to Shift_JIS. Half-width katakana (SS2) become single bytes; the
// three-byte JIS X 0212 characters (SS3) become the geta mark.
#pragma once

#include "codec/filter/ByteStateToShiftJis.h"
#include "codec/charset/JapaneseByteStates.h"

namespace taruvo {

class CEUCtoShiftJIS : public ByteStateToShiftJis<EucJpState> {};

}  // namespace taruvo
