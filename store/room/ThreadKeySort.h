// A stable sort of small records by their 32-bit member `key`, a byte at a
// time: four passes that read and write memory in order, where a
// comparison sort of a million records jumps about for twenty rounds.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/files/HugePages.h"

namespace taruvo {

// The second buffer of the sort's passes, kept from one sort to the next.
// Never cleared: fresh memory costs a fault a page when first touched, and
// the passes write every element before reading it.
template <typename T>
class KeySortScratch {
 public:
  T* Get(size_t n) {
    if (n > m_capacity) {
      m_data = std::make_unique_for_overwrite<T[]>(n);
      AdviseHugePages(m_data.get(), n * sizeof(T));
      m_capacity = n;
    }
    return m_data.get();
  }

 private:
  std::unique_ptr<T[]> m_data;
  size_t m_capacity = 0;
};

// Sorts items by key, keeping the order of equal keys.
template <typename T>
void SortByKeyStable(std::vector<T>& items, KeySortScratch<T>& scratch) {
  static_assert(std::is_trivially_copyable_v<T>);
  const size_t n = items.size();
  if (n < 256) {
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.key < b.key; });
    return;
  }
  std::array<std::array<size_t, 256>, 4> counts{};
  for (const T& item : items) {
    ++counts[0][item.key & 0xFF];
    ++counts[1][(item.key >> 8) & 0xFF];
    ++counts[2][(item.key >> 16) & 0xFF];
    ++counts[3][item.key >> 24];
  }
  T* from = items.data();
  T* to = scratch.Get(n);
  for (int pass = 0; pass < 4; ++pass) {
    std::array<size_t, 256>& count = counts[pass];
    // A byte all keys share leaves the order as it is.
    if (std::find(count.begin(), count.end(), n) != count.end()) continue;
    size_t next = 0;
    for (size_t& c : count) {
      const size_t here = c;
      c = next;
      next += here;
    }
    const int shift = pass * 8;
    for (size_t i = 0; i < n; ++i) to[count[(from[i].key >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != items.data()) std::memcpy(items.data(), from, n * sizeof(T));
}

}  // namespace taruvo
