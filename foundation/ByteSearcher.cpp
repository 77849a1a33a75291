// Boyer-Moore-Horspool search with a bad-character table keyed on the byte
// that mismatched, not on the byte under the pattern's end.
#include "foundation/ByteSearcher.h"

#include <cassert>
#include <limits>

namespace taruvo {

void ByteSearcher::SetPattern(std::string_view pattern) {
  assert(pattern.size() < static_cast<size_t>(std::numeric_limits<int32_t>::max()));
  m_pattern.assign(pattern);
  m_length = static_cast<int32_t>(pattern.size());
  m_skip.fill(m_length);
  // Each byte value ends up with the distance of its last occurrence from the
  // pattern's end.
  for (int32_t i = 0; i < m_length; ++i) {
    m_skip[static_cast<uint8_t>(m_pattern[static_cast<size_t>(i)])] = m_length - 1 - i;
  }
}

const uint8_t* ByteSearcher::Find(const void* buffer, size_t length) const {
  const auto* text = static_cast<const uint8_t*>(buffer);
  const auto* pattern = reinterpret_cast<const uint8_t*>(m_pattern.data());
  const size_t m = static_cast<size_t>(m_length);
  if (length < m) {
    return nullptr;
  }
  if (m == 0) {
    return text;
  }
  for (size_t p = 0; p <= length - m;) {
    size_t j = m - 1;
    while (text[p + j] == pattern[j]) {
      if (j == 0) {
        return text + p;
      }
      --j;
    }
    const int32_t shift = m_skip[text[p + j]] - static_cast<int32_t>(m - 1 - j);
    // A shift of one could only succeed if the matched suffix were a run of
    // the mismatched byte, which it is not; so two is safe.
    p += shift > 0 ? static_cast<size_t>(shift) : 2;
  }
  return nullptr;
}

}  // namespace taruvo
