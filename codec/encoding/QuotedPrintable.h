// Quoted-printable bodies and the Q encoding of header words. Malformed
// escapes are kept as written; the body decoder also reports them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/CXXFile.h"

namespace taruvo {

// Body decoding over pieces of any size. "=" followed by optional blanks and
// CR LF (or a bare LF) is a soft line break, "=XX" gives a byte; any other
// sequence after "=" is kept as written (so "=3 f" stays "=3 f") and
// decoding goes on after its two bytes ("==41" stays "==41"). An escape cut
// off by the end of the text is dropped.
class QuotedPrintableDecoder {
 public:
  // Appends the decoded bytes to out; with out null only the result is kept.
  void Feed(std::string_view chunk, std::string* out);
  // False once a malformed escape was met.
  bool Ok() const { return m_ok; }

 private:
  enum class State { Text, AfterEquals, OneDigit, SecondByte, Blanks, CarriageReturn };
  void KeepMalformed(std::string* out);
  bool EndMalformed(char c, std::string* out);
  size_t DecodeTextAtOnce(std::string_view chunk, size_t i, std::string* out);
  std::string m_discarded;  // what DecodeTextAtOnce writes when out is null

  State m_state = State::Text;
  std::string m_pending;  // what followed the "=" so far
  bool m_ok = true;
};

// Decodes from the input's position up to endOffset into out (when given);
// true when no malformed escape was met.
bool QuotedPrintableDecodeStream(CXXFile& in, uint64_t endOffset, CXXFile* out);

// Decodes a whole quoted-printable text; ok (when given) says whether every escape was sound.
std::string QuotedPrintableDecode(std::string_view in, bool* ok = nullptr);

// Q encoding of header words: "_" is a space, "=XX" a byte, anything else is
// copied. Writes at most n bytes to out and returns their number.
size_t DecodeQEncoding(uint8_t* out, const char* in, size_t n);
std::string DecodeQ(std::string_view in);

// The value of a hexadecimal digit of either case, or -1.
int HexDigitValue(char c);

}  // namespace taruvo
