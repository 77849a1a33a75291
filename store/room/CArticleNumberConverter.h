// Old article ids mapped to new ones, for translating thread links when
// articles are renumbered on their way into another store: filled in any
// order, sorted once, then searched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace taruvo {

struct ANCITEM {
  uint32_t oldNumber = 0;
  uint32_t newNumber = 0;
};

class CArticleNumberConverter {
 public:
  // Appends a pair; an old number already present is not checked for.
  void Add(uint32_t oldNumber, uint32_t newNumber);
  // Sorts the pairs by old number.
  void Sort();
  // The new number of an old one, 0 when absent. Only after Sort.
  uint32_t Lookup(uint32_t oldNumber) const;

  bool IsDirty() const { return m_dirty; }
  size_t Size() const { return m_items.size(); }

 private:
  std::vector<ANCITEM> m_items;
  bool m_dirty = false;
};

}  // namespace taruvo
