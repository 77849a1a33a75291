// The owner's array of tree and list rows. The control reads it through this
// object, never through a raw pointer, so an owner that grows or shrinks the
// array cannot leave the control reading freed memory; the generation number
// tells the control that the array changed since it was attached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/treelist/TrCtrlItem.h"

namespace taruvo {

class TrItemArray {
 public:
  static constexpr std::size_t kGrowBy = 1024;

  std::size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  TRCTRLITEM& operator[](std::size_t i) { return m_items[i]; }
  const TRCTRLITEM& operator[](std::size_t i) const { return m_items[i]; }

  // Changes whenever the count changes (and so whenever the storage may move).
  uint64_t Generation() const { return m_generation; }

  void Append(const TRCTRLITEM& item) {
    Reserve(m_items.size() + 1);
    m_items.push_back(item);
    ++m_generation;
  }
  // Inserts items before position `at` (at most size()).
  void Insert(std::size_t at, const std::vector<TRCTRLITEM>& items) {
    Reserve(m_items.size() + items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
    ++m_generation;
  }
  void Erase(std::size_t at, std::size_t count) {
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at),
                  m_items.begin() + static_cast<std::ptrdiff_t>(at + count));
    ++m_generation;
  }
  // Replaces the items by count default items, for the owner to fill.
  void Reset(std::size_t count) {
    m_items.clear();
    Reserve(count);
    m_items.resize(count);
    ++m_generation;
  }
  void Clear() {
    m_items.clear();
    ++m_generation;
  }

 private:
  // Grows in steps of kGrowBy items, as owners of long lists expect.
  void Reserve(std::size_t wanted) {
    if (wanted > m_items.capacity()) m_items.reserve((wanted + kGrowBy - 1) / kGrowBy * kGrowBy);
  }

  std::vector<TRCTRLITEM> m_items;
  uint64_t m_generation = 0;
};

}  // namespace taruvo
