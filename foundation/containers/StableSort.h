// Stable in-place sort with a caller's comparison, which may carry any
// context it needs (a lambda's captures). Equal elements keep their input
// order. Safe to call from several threads at once and from inside a
// comparison. Only pointers move while it sorts: each element is moved
// twice however long the sort runs, and a comparison that contradicts
// itself gives some order but never a read outside the array (unlike
// std::stable_sort, whose insertion step trusts the comparison to stop it).
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace taruvo {

// Negative, zero or positive as the first record sorts before, with or after
// the second.
using RecordCompare = std::function<int(const void* first, const void* second)>;

// Sorts count records of elementSize bytes each at array. Records are moved
// as bytes (each copied twice), so they must be trivially copyable. A count
// below 2 or an element size of 0 leaves the array as it is.
void StableSort(void* array, int32_t count, std::size_t elementSize, const RecordCompare& compare);

namespace stable_sort_detail {

// Bottom-up merge sort of pointers; an item of the right run goes first only
// when it sorts strictly before, which keeps equal items in input order.
// Every index is bounded by the run ends, whatever the comparison answers.
template <class Item, class Before>
void MergeSort(std::vector<Item>& items, Before before) {
  const std::size_t n = items.size();
  std::vector<Item> merged(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t low = 0; low < n; low += 2 * width) {
      const std::size_t middle = std::min(low + width, n);
      const std::size_t high = std::min(low + 2 * width, n);
      std::size_t left = low, right = middle, out = low;
      while (left < middle && right < high) {
        merged[out++] = before(items[right], items[left]) ? items[right++] : items[left++];
      }
      while (left < middle) merged[out++] = items[left++];
      while (right < high) merged[out++] = items[right++];
    }
    items.swap(merged);
  }
}

}  // namespace stable_sort_detail

// The typed form, for any movable element: compare(a, b) answers negative,
// zero or positive (an int, or a <=> ordering) as a sorts before, with or
// after b.
template <class T, class Compare>
void StableSort(std::span<T> items, Compare compare) {
  if (items.size() < 2) return;
  std::vector<T*> order(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) order[i] = &items[i];
  stable_sort_detail::MergeSort(order, [&compare](const T* a, const T* b) { return compare(*a, *b) < 0; });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (T* item : order) sorted.push_back(std::move(*item));
  std::move(sorted.begin(), sorted.end(), items.begin());
}

template <class T, class Compare>
void StableSort(std::vector<T>& items, Compare compare) {
  StableSort(std::span<T>(items), std::move(compare));
}

}  // namespace taruvo
