// EUC-JP to Shift_JIS. Half-width katakana (SS2) become single bytes; the
// three-byte JIS X 0212 characters (SS3) become the geta mark.
#pragma once

#include <cstdint>

#include "codec/CKanjiConversionFilter.h"

namespace taruvo {

class CEUCtoShiftJIS : public CKanjiConversionFilter {
 public:
  std::string_view Convert(std::string_view input) override;
  void Reset() override;

 private:
  enum class State : uint8_t { None, AfterLead, AfterSs2, AfterSs3, AfterSs3Byte };

  State m_state = State::None;
  uint8_t m_lead = 0;
};

}  // namespace taruvo
