// Shift_JIS to ISO-2022-JP with configurable mode-switch sequences. No
// sequence is written at the end of a chunk: a caller that needs the text to
// end in single-byte mode converts a final single-byte character with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "codec/filter/CKanjiConversionFilter.h"

namespace taruvo {

class CShiftJIStoJIS : public CKanjiConversionFilter {
 public:
  // twoByteIn enters two-byte mode, twoByteOut leaves it.
  CShiftJIStoJIS(std::string_view twoByteIn, std::string_view twoByteOut)
      : m_twoByteIn(twoByteIn), m_twoByteOut(twoByteOut) {}

  std::string_view Convert(std::string_view input) override;
  void Reset() override;

 private:
  std::string m_twoByteIn;
  std::string m_twoByteOut;
  uint8_t m_lead = 0;  // pending lead byte; 0 = none
  bool m_twoByte = false;
};

// ESC $ B in, ESC ( J out: the sequences of outgoing Japanese mail.
class CShiftJIStoNewJIS : public CShiftJIStoJIS {
 public:
  CShiftJIStoNewJIS() : CShiftJIStoJIS("\x1b$B", "\x1b(J") {}
};

}  // namespace taruvo
