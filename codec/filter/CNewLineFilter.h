// Line-end normalisation: CR, LF and CR LF each become one CR LF (LF CR
// becomes two). One filter for bytes, one for UTF-16 units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "codec/filter/CKanjiConversionFilter.h"

namespace taruvo {

// The byte rule over a whole buffer: writes input with CR, LF and CR LF made
// CR LF to out, which must hold 2 * input.size() bytes, and returns the end
// of what it wrote. afterCr carries a CR that ended the previous piece (an LF
// that opens this piece then belongs to it) and is set when this piece ends
// in CR. Runs without a line end are copied sixteen bytes at a time.
char* WriteCrLf(std::string_view input, char* out, bool& afterCr);

// The whole text with its line ends made CR LF.
std::string ToCrLf(std::string_view text);

class CNewLineFilter : public CKanjiConversionFilter {
 public:
  std::string_view Convert(std::string_view input) override;
  void Reset() override { m_afterCr = false; }

 private:
  bool m_afterCr = false;
};

// Works on UTF-16 units read two bytes at a time in little-endian order.
// With swappedUnits the CR and LF it compares and writes are 0x0D00 and
// 0x0A00, which is how big-endian text reads in that order; the units
// themselves are never swapped.
class CNewLineFilterUnicode : public CKanjiConversionFilter {
 public:
  explicit CNewLineFilterUnicode(bool swappedUnits = false)
      : m_cr(swappedUnits ? 0x0D00 : 0x000D), m_lf(swappedUnits ? 0x0A00 : 0x000A) {}

  std::string_view Convert(std::string_view input) override;
  void Reset() override;
  // Writes unit (with the newline rule) at cursor and advances it.
  void PutUnit(char16_t unit, char*& cursor);

 private:
  char16_t m_cr;
  char16_t m_lf;
  bool m_afterCr = false;
  bool m_hasOddByte = false;
  uint8_t m_oddByte = 0;
};

// Passes UTF-16 text through filter (as little-endian unit bytes) and returns
// the text with its line ends made CR LF; the filter keeps a pending CR for
// the next call.
std::u16string ConvertUnitsToCrLf(CNewLineFilterUnicode& filter, std::u16string_view text);

}  // namespace taruvo
