// Sorted insertion by bisection.
#include "foundation/containers/CSortedStringArray.h"

#include <algorithm>

namespace taruvo {

bool CSortedStringArray::InsertSorted(std::u16string_view text, bool insert) {
  // char16_t compares as an unsigned code unit: ordinal order.
  auto it = std::lower_bound(m_strings.begin(), m_strings.end(), text,
                             [](const std::u16string& a, std::u16string_view b) { return a < b; });
  if (it != m_strings.end() && *it == text) return true;
  if (insert) m_strings.insert(it, std::u16string(text));
  return false;
}

}  // namespace taruvo
