// The ISO-2022-JP encoder. The byte after a lead byte is always its trail.
#include "codec/filter/CShiftJIStoJIS.h"

#include <algorithm>
#include <cassert>

#include "codec/charset/JisArithmetic.h"
#include "platform/text/Cp932.h"

namespace taruvo {

void CShiftJIStoJIS::Reset() {
  m_lead = 0;
  m_twoByte = false;
}

std::string_view CShiftJIStoJIS::Convert(std::string_view input) {
  // A trail byte writes at most the in-sequence and a pair, any other byte at
  // most the out-sequence and itself.
  const size_t perByte = std::max(m_twoByteIn.size() + 2, m_twoByteOut.size() + 1);
  const size_t bound = input.size() * perByte + 10;
  char* const begin = Reserve(bound);
  char* out = begin;
  for (const char c : input) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (m_lead != 0) {
      if (!m_twoByte) {
        out = std::copy(m_twoByteIn.begin(), m_twoByteIn.end(), out);
        m_twoByte = true;
      }
      uint8_t j1 = 0;
      uint8_t j2 = 0;
      ShiftJisToJis(m_lead, b, j1, j2);
      *out++ = static_cast<char>(j1);
      *out++ = static_cast<char>(j2);
      m_lead = 0;
    } else if (IsCp932LeadByte(b)) {
      m_lead = b;
    } else {
      if (m_twoByte) {
        out = std::copy(m_twoByteOut.begin(), m_twoByteOut.end(), out);
        m_twoByte = false;
      }
      *out++ = c;  // half-width katakana stay raw 8-bit bytes
    }
  }
  assert(static_cast<size_t>(out - begin) <= bound);
  return {begin, static_cast<size_t>(out - begin)};
}

}  // namespace taruvo
