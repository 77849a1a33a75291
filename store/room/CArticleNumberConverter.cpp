// The sorted table of article number pairs.
#include "store/room/CArticleNumberConverter.h"

#include <algorithm>
#include <cassert>

namespace taruvo {

// Pairs collect unsorted in a vector while Add raises the dirty flag; Sort orders them by old
// number and clears it, which the binary search in Lookup relies on, so an Add after Sort calls
// for another Sort.
void CArticleNumberConverter::Add(uint32_t oldNumber, uint32_t newNumber) {
  m_items.push_back({oldNumber, newNumber});
  m_dirty = true;
}

void CArticleNumberConverter::Sort() {
  std::sort(m_items.begin(), m_items.end(),
            [](const ANCITEM& a, const ANCITEM& b) { return a.oldNumber < b.oldNumber; });
  m_dirty = false;
}

uint32_t CArticleNumberConverter::Lookup(uint32_t oldNumber) const {
  assert(!m_dirty && "Lookup before Sort");
  const auto it = std::lower_bound(m_items.begin(), m_items.end(), oldNumber,
                                   [](const ANCITEM& item, uint32_t value) { return item.oldNumber < value; });
  // With old numbers 5 and 8 stored, looking up 6 stops at 8, fails the equality test and gives 0.
  return it != m_items.end() && it->oldNumber == oldNumber ? it->newNumber : 0;
}

}  // namespace taruvo
