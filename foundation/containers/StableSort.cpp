// Sorts pointers to a copy of the records and copies them back once, so
// large store records move only twice however long the sort runs. The merge
// sort is written out here: std::stable_sort's insertion step trusts the
// comparison to stop it at the first element, so a caller's inconsistent
// comparison made it read outside the array; here such a comparison only
// gives some order.
#include "foundation/containers/StableSort.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace taruvo {

namespace {

using Item = const unsigned char*;

// Bottom-up merge sort; an item of the right run goes first only when it
// sorts strictly before, which keeps equal items in input order. Every index
// is bounded by the run ends, whatever the comparison answers.
void MergeSort(std::vector<Item>& items, const RecordCompare& compare) {
  const std::size_t n = items.size();
  std::vector<Item> merged(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t low = 0; low < n; low += 2 * width) {
      const std::size_t middle = std::min(low + width, n);
      const std::size_t high = std::min(low + 2 * width, n);
      std::size_t left = low, right = middle, out = low;
      while (left < middle && right < high) {
        merged[out++] = compare(items[right], items[left]) < 0 ? items[right++] : items[left++];
      }
      while (left < middle) merged[out++] = items[left++];
      while (right < high) merged[out++] = items[right++];
    }
    items.swap(merged);
  }
}

}  // namespace

void StableSort(void* array, int32_t count, std::size_t elementSize, const RecordCompare& compare) {
  if (count < 2 || elementSize == 0) return;
  const auto n = static_cast<std::size_t>(count);
  assert(elementSize <= SIZE_MAX / n);
  auto* bytes = static_cast<unsigned char*>(array);
  std::vector<unsigned char> work(bytes, bytes + n * elementSize);
  std::vector<Item> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = work.data() + i * elementSize;
  MergeSort(order, compare);
  for (std::size_t i = 0; i < n; ++i) std::memcpy(bytes + i * elementSize, order[i], elementSize);
}

}  // namespace taruvo
