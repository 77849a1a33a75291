// Stable in-place sort of arrays of fixed-size records with a caller's
// comparison, which may carry any context it needs (a lambda's captures).
// Equal records keep their input order. Safe to call from several threads
// at once and from inside a comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace taruvo {

// Negative, zero or positive as the first record sorts before, with or after
// the second.
using RecordCompare = std::function<int(const void* first, const void* second)>;

// Sorts count records of elementSize bytes each at array. Records are moved
// as bytes (each copied twice), so they must be trivially copyable. A count
// below 2 or an element size of 0 leaves the array as it is.
void StableSort(void* array, int32_t count, std::size_t elementSize, const RecordCompare& compare);

// The typed form: compare returns negative, zero or positive.
template <class T, class Compare>
void StableSort(std::span<T> items, Compare compare) {
  StableSort(items.data(), static_cast<int32_t>(items.size()), sizeof(T),
             [&compare](const void* a, const void* b) {
               return compare(*static_cast<const T*>(a), *static_cast<const T*>(b));
             });
}

}  // namespace taruvo
