// EUC-JP to Shift_JIS. Half-width katakana (SS2) become single bytes; the
// three-byte JIS X 0212 characters (SS3) become the geta mark.
#pragma once

#include "codec/filter/CKanjiConversionFilter.h"
#include "codec/charset/JapaneseByteStates.h"

namespace taruvo {

class CEUCtoShiftJIS : public CKanjiConversionFilter {
 public:
  std::string_view Convert(std::string_view input) override;
  void Reset() override { m_state.Reset(); }

 private:
  EucJpState m_state;
};

}  // namespace taruvo
