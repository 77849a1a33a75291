// ISO-2022-JP and EUC-JP straight to UTF-16 in one pass. The result is the
// same, unit for unit, as converting to Shift_JIS with CJIStoShiftJIS or
// CEUCtoShiftJIS and then reading those bytes as code page 932, malformed
// input included; it only skips the bytes in between.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "codec/charset/JapaneseByteStates.h"

namespace taruvo {

class JapaneseToUtf16Decoder {
 public:
  JapaneseToUtf16Decoder() = default;
  JapaneseToUtf16Decoder(const JapaneseToUtf16Decoder&) = delete;
  JapaneseToUtf16Decoder& operator=(const JapaneseToUtf16Decoder&) = delete;
  virtual ~JapaneseToUtf16Decoder() = default;

  // Converts the next chunk (any size, stream order). The result lies in the
  // decoder's buffer and stays valid until the next call.
  std::u16string_view Convert(std::string_view input);
  // The most units a chunk of the given size can give.
  virtual size_t MaxUnits(size_t bytes) const = 0;
  // Converts the next chunk into out, which holds MaxUnits(input.size())
  // units, and returns the end of what it wrote: for a caller that collects
  // the text in its own buffer without a copy in between.
  virtual char16_t* ConvertTo(std::string_view input, char16_t* out) = 0;
  // After the last chunk: a Shift_JIS lead byte still waiting for its trail
  // gives U+30FB. A half character or escape sequence of the source itself
  // is dropped, as the byte filters drop it.
  std::u16string_view Flush();

 protected:
  // Room for at least units units; the contents are not kept.
  char16_t* Reserve(size_t units);
  // Reads one byte of the Shift_JIS form as code page 932 would.
  char16_t* EmitByte(uint8_t b, char16_t* out);
  char16_t* EmitPair(uint8_t s1, uint8_t s2, char16_t* out);
  // The chunk loop both source forms share: runs the state allows are taken
  // by the decoder's own takeRun in bulk, every other byte goes through the
  // state machine to EmitByte.
  template <typename State, typename TakeRun>
  char16_t* ConvertRuns(State& state, const TakeRun& takeRun, std::string_view input, char16_t* out);
  // The unit of a JIS X 0208 code, both bytes 0x21-0x7E.
  static char16_t JisUnit(uint8_t j1, uint8_t j2) { return JisTable()[j1 - 0x21][j2 - 0x21]; }
  static bool IsJisByte(uint8_t b) { return static_cast<uint8_t>(b - 0x21) < 94; }

  uint8_t m_lead = 0;  // a Shift_JIS lead byte waiting for its trail; 0 = none

 private:
  using Table = char16_t[94][94];
  static const Table& JisTable();

  std::unique_ptr<char16_t[]> m_buffer;
  size_t m_capacity = 0;
};

// ISO-2022-JP with JIS X 0201 katakana by escape or by SO/SI.
class JisToUtf16Decoder : public JapaneseToUtf16Decoder {
 public:
  size_t MaxUnits(size_t bytes) const override;
  char16_t* ConvertTo(std::string_view input, char16_t* out) override;

 private:
  // Converts the run of plain text that starts at p; returns where it ended.
  const uint8_t* TakeRun(const uint8_t* p, const uint8_t* end, char16_t*& out) const;

  Iso2022JpState m_state;
};

// EUC-JP: half-width katakana by SS2; the JIS X 0212 characters of SS3 become
// the geta mark.
class EucJpToUtf16Decoder : public JapaneseToUtf16Decoder {
 public:
  size_t MaxUnits(size_t bytes) const override;
  char16_t* ConvertTo(std::string_view input, char16_t* out) override;

 private:
  const uint8_t* TakeRun(const uint8_t* p, const uint8_t* end, char16_t*& out) const;

  EucJpState m_state;
};

}  // namespace taruvo
