// Whole-unit passing and byte swapping of UTF-16 text.
#include "codec/filter/CUnicodeFilter.h"

#include <algorithm>

namespace taruvo {

std::string_view CUnicodeFilter::Convert(std::string_view input) {
  // An empty chunk must leave here: with a byte carried, the code below would call back() on an
  // empty view.
  if (input.empty()) return {};
  if (!m_hasOddByte) {
    const size_t even = input.size() & ~size_t{1};
    if (even < input.size()) {
      m_oddByte = static_cast<uint8_t>(input.back());
      m_hasOddByte = true;
    }
    // This view points into the caller's buffer, not into reserved memory.
    return input.substr(0, even);
  }
  const size_t total = input.size() + 1;
  const size_t length = total & ~size_t{1};
  char* const out = Reserve(length);
  if (length > 0) {
    out[0] = static_cast<char>(m_oddByte);
    // With one byte carried and four arriving, total is 5 and length 4: three input bytes are
    // copied and the fourth becomes the new carry.
    std::copy(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(length - 1), out + 1);
  }
  m_hasOddByte = length < total;
  if (m_hasOddByte) m_oddByte = static_cast<uint8_t>(input.back());
  return {out, length};
}

std::string_view CUnicodeChangeEndianFilter::Convert(std::string_view input) {
  const size_t total = input.size() + (m_hasOddByte ? 1 : 0);
  const size_t length = total & ~size_t{1};
  char* const out = Reserve(length);
  const auto byteAt = [&](size_t k) {  // k-th byte of carried byte + input
    return m_hasOddByte ? (k == 0 ? static_cast<char>(m_oddByte) : input[k - 1]) : input[k];
  };
  for (size_t k = 0; k < length; k += 2) {
    out[k] = byteAt(k + 1);
    out[k + 1] = byteAt(k);
  }
  const bool carry = length < total;
  // byteAt still consults m_hasOddByte, so the flag may change only after this read. An empty
  // chunk with a byte carried gives total 1, and the carried byte is stored back unchanged.
  if (carry) m_oddByte = static_cast<uint8_t>(byteAt(total - 1));
  m_hasOddByte = carry;
  return {out, length};
}

}  // namespace taruvo
