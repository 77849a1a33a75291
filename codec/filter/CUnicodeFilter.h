// UTF-16 bytes passed on in whole two-byte units, an odd last byte carried to
// the next chunk; the second filter also swaps the bytes of every unit.
#pragma once

#include <cstdint>

#include "codec/filter/CKanjiConversionFilter.h"

namespace taruvo {

// Without a carried byte the result is the input itself (cut to even length).
class CUnicodeFilter : public CKanjiConversionFilter {
 public:
  std::string_view Convert(std::string_view input) override;
  void Reset() override { m_hasOddByte = false; }

 private:
  bool m_hasOddByte = false;
  uint8_t m_oddByte = 0;
};

// Big-endian units to little-endian ones (and back).
class CUnicodeChangeEndianFilter : public CKanjiConversionFilter {
 public:
  std::string_view Convert(std::string_view input) override;
  void Reset() override { m_hasOddByte = false; }

 private:
  bool m_hasOddByte = false;
  uint8_t m_oddByte = 0;
};

}  // namespace taruvo
