// ISO-2022-JP (with JIS X 0201 katakana by escape or by SO/SI) to Shift_JIS.
// Unknown escape sequences and 8-bit bytes in single-byte mode pass through.
#pragma once

#include <cstdint>

#include "codec/CKanjiConversionFilter.h"

namespace taruvo {

class CJIStoShiftJIS : public CKanjiConversionFilter {
 public:
  std::string_view Convert(std::string_view input) override;
  void Reset() override;

 private:
  enum class Escape : uint8_t { None, AfterEsc, AfterEscDollar, AfterEscParen };
  enum class Mode : uint8_t { SingleByte, TwoByte, Katakana };

  char* Take(uint8_t b, char* out);
  char* TakeEscaped(uint8_t b, char* out);

  Escape m_escape = Escape::None;
  Mode m_mode = Mode::SingleByte;
  uint8_t m_pending = 0;  // first byte of a two-byte character; 0 = none
  bool m_shiftOut = false;
};

}  // namespace taruvo
