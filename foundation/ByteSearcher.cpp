// Pattern search over a buffer through memmem.
#include "foundation/ByteSearcher.h"

#include <string.h>  // memmem (GNU)

namespace taruvo {

const uint8_t* ByteSearcher::Find(const void* buffer, size_t length) const {
  if (m_pattern.empty()) return static_cast<const uint8_t*>(buffer);
  if (length < m_pattern.size()) return nullptr;
  return static_cast<const uint8_t*>(memmem(buffer, length, m_pattern.data(), m_pattern.size()));
}

}  // namespace taruvo
