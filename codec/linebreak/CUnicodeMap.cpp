// Paged bitmap sets of characters.
#include "codec/linebreak/CUnicodeMap.h"

#include "platform/text/Utf16Units.h"

namespace taruvo {

// Keeps character sets as bitmap pages of 1,024 bits, where a missing page means that none of its
// characters is held. Locate gives Contains and Set the same address for a character: U+3042 is
// page 12, bit 66, and the pair D840 DC00 is page 128, bit 0.
bool CUnicodeMapDynamic::Locate(std::u16string_view text, size_t pos, size_t& page, uint32_t& bit, size_t& units) {
  const char16_t u = text[pos];
  units = 1;
  if (IsLowSurrogate(u)) return false;
  if (IsHighSurrogate(u)) {
    if (pos + 1 >= text.size() || !IsLowSurrogate(text[pos + 1])) return false;
    units = 2;
    page = kBmpPages + (u - 0xD800);
    bit = text[pos + 1] - 0xDC00;
    return true;
  }
  page = u >> 10;
  bit = u & 0x3FF;
  return true;
}

bool CUnicodeMapDynamic::Contains(std::u16string_view text, size_t pos) const {
  size_t page = 0;
  uint32_t bit = 0;
  size_t units = 0;
  if (!Locate(text, pos, page, bit, units) || !m_pages[page]) return false;
  return ((*m_pages[page])[bit >> 3] >> (bit & 7)) & 1;
}

void CUnicodeMapDynamic::Clear() {
  for (auto& page : m_pages) page.reset();
}

void CUnicodeMapDynamic::Set(std::u16string_view text, bool flag) {
  size_t units = 1;
  for (size_t pos = 0; pos < text.size(); pos += units) {
    size_t page = 0;
    uint32_t bit = 0;
    // Locate sets units even when it fails, so the loop still steps past a lone surrogate.
    if (!Locate(text, pos, page, bit, units)) continue;
    if (!m_pages[page]) {
      // A missing page already reads as empty, so removing from it needs no allocation.
      if (!flag) continue;
      m_pages[page] = std::make_unique<Page>();
      m_pages[page]->fill(0);
    }
    uint8_t& byte = (*m_pages[page])[bit >> 3];
    const auto mask = static_cast<uint8_t>(1u << (bit & 7));
    byte = flag ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
  }
}

}  // namespace taruvo
