/*
 * Derives new strings from the stored bytes without changing them.
 */
#include "foundation/containers/CByteString.h"

#include <algorithm>

namespace taruvo {

CByteString CByteString::Mid(size_t offset) const {
  // Tested first because substr throws for an offset past the end.
  if (offset >= m_bytes.size()) return {};
  return CByteString(std::string_view(m_bytes).substr(offset));
}

std::string CByteString::ToAnsiString() const {
  std::string text = m_bytes;
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

}  // namespace taruvo
