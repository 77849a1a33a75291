// The display texts of one article for its title row and property pages:
// twelve UTF-16 texts (the first five named below) and two markers, filled
// by the store's display-information operation.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace taruvo {

class CTArticleInfo {
 public:
  // kMark: the two-byte mark field of a PC-communication mail's head.
  enum Text : size_t { kOwnAddress, kOtherAddress, kOtherName, kDateTime, kTitle, kMark, kTextCount = 12 };

  std::u16string& operator[](Text which) { return m_texts[which]; }
  const std::u16string& operator[](Text which) const { return m_texts[which]; }
  std::u16string& At(size_t index) { return m_texts.at(index); }

  // Shown as ">" and "+" in front of the title row.
  uint32_t firstMarker = 0;
  uint32_t secondMarker = 0;

  // Empties the texts (the markers stay).
  void Clear() {
    for (std::u16string& text : m_texts) text.clear();
  }

 private:
  std::array<std::u16string, kTextCount> m_texts;
};

}  // namespace taruvo
