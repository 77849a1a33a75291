// Sorts pointers to a copy of the records and copies them back once, so
// large store records move only twice however long the sort runs.
#include "foundation/containers/StableSort.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace taruvo {

void StableSort(void* array, int32_t count, std::size_t elementSize, const RecordCompare& compare) {
  if (count < 2 || elementSize == 0) return;
  using Item = const unsigned char*;
  const auto n = static_cast<std::size_t>(count);
  assert(elementSize <= SIZE_MAX / n);
  auto* bytes = static_cast<unsigned char*>(array);
  std::vector<unsigned char> work(bytes, bytes + n * elementSize);
  std::vector<Item> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = work.data() + i * elementSize;
  stable_sort_detail::MergeSort(order, [&compare](Item a, Item b) { return compare(a, b) < 0; });
  for (std::size_t i = 0; i < n; ++i) std::memcpy(bytes + i * elementSize, order[i], elementSize);
}

}  // namespace taruvo
