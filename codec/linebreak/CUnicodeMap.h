// Sets of characters for the line-breaking rules (characters that may not
// begin or end a line) and for the JIS X 0208 repertoire.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace taruvo {

class CUnicodeMap {
 public:
  virtual ~CUnicodeMap() = default;
  // Whether the character at text[pos] is in the set; a surrogate pair is
  // read whole. pos must be inside text.
  virtual bool Contains(std::u16string_view text, size_t pos) const = 0;
};

// A set filled at run time, in pages of 1,024 bits that are made on first use.
class CUnicodeMapDynamic : public CUnicodeMap {
 public:
  CUnicodeMapDynamic() = default;
  CUnicodeMapDynamic(const CUnicodeMapDynamic&) = delete;
  CUnicodeMapDynamic& operator=(const CUnicodeMapDynamic&) = delete;

  // A lone surrogate is never held.
  bool Contains(std::u16string_view text, size_t pos) const override;
  void Clear();
  // Adds (flag true) or removes every character of text; lone surrogates are skipped.
  void Set(std::u16string_view text, bool flag);

 private:
  using Page = std::array<uint8_t, 128>;
  static constexpr size_t kBmpPages = 64;
  static constexpr size_t kSupplementaryPages = 1024;

  // The page and bit of the character at text[pos], and the units it takes;
  // false for a lone surrogate (which still takes one unit).
  static bool Locate(std::u16string_view text, size_t pos, size_t& page, uint32_t& bit, size_t& units);

  std::array<std::unique_ptr<Page>, kBmpPages + kSupplementaryPages> m_pages;
};

}  // namespace taruvo
