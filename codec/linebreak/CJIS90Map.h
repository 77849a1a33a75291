// The characters that ISO-2022-JP can carry: U+0001-U+007F and the 6,879
// characters of JIS X 0208 (1990) as code page 932 maps them to Unicode,
// without the NEC and IBM extensions of that code page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codec/linebreak/CUnicodeMap.h"

namespace taruvo {

class CJIS90Map final : public CUnicodeMap {
 public:
  // Only units of the Basic Multilingual Plane are held; surrogates never are.
  bool Contains(std::u16string_view text, size_t pos) const override { return Holds(text[pos]); }
  bool Holds(char16_t u) const { return (m_bits[u >> 3] >> (u & 7)) & 1; }

  // How many characters, and how many pages of 1,024 characters hold any.
  size_t CharacterCount() const;
  size_t PageCount() const;

  // The one instance, built on first use.
  static const CJIS90Map& Instance();

 private:
  CJIS90Map();
  void Add(char16_t u) { m_bits[u >> 3] = static_cast<uint8_t>(m_bits[u >> 3] | (1u << (u & 7))); }

  std::array<uint8_t, 0x10000 / 8> m_bits{};
};

}  // namespace taruvo
