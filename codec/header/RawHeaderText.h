// Raw 8-bit bytes in header fields: current mail writes them as UTF-8
// (RFC 6532), older Japanese mail as Shift_JIS. Bytes that form valid UTF-8
// are practically never text in the Japanese legacy encodings, so the
// header readers take such bytes as UTF-8 where no charset says otherwise.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

// True when the text holds bytes of 0x80 and above and all of them form
// valid UTF-8 sequences (no overlong forms, surrogates or values past
// U+10FFFF).
[[nodiscard]] bool IsEightBitUtf8(std::string_view text);

// The same test over text that comes in pieces (a body part read from a
// file): a sequence may be split between two pieces.
class EightBitUtf8Scan {
 public:
  void Feed(std::string_view piece);
  // False once a byte broke UTF-8: the rest need not be fed.
  bool StillValid() const { return m_valid; }
  // After the last piece: valid UTF-8 with at least one multibyte sequence.
  [[nodiscard]] bool Result() const { return m_valid && m_eightBit && m_held.empty(); }

 private:
  std::string m_held;  // the start of a sequence the last piece cut
  bool m_valid = true;
  bool m_eightBit = false;
};

}  // namespace taruvo
