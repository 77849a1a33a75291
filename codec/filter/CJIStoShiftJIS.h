// ISO-2022-JP (with JIS X 0201 katakana by escape or by SO/SI) to Shift_JIS.
// Unknown escape sequences and 8-bit bytes in single-byte mode pass through.
#pragma once

#include "codec/filter/CKanjiConversionFilter.h"
#include "codec/charset/JapaneseByteStates.h"

namespace taruvo {

class CJIStoShiftJIS : public CKanjiConversionFilter {
 public:
  std::string_view Convert(std::string_view input) override;
  void Reset() override { m_state.Reset(); }

 private:
  Iso2022JpState m_state;
};

}  // namespace taruvo
