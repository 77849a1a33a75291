// The archive forms of the two collections that stored classes are made of:
// a list of objects (count, then each element as an archived object) and an
// array of strings (count, then each string).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/CArchive.h"

namespace taruvo {

// Lists grow past this as their elements are read, never on the count alone.
inline constexpr uint64_t kArchiveReserveLimit = 4096;

// Elements may be null; a null element is stored as the null tag.
template <class T>
void WriteObjectList(CArchive& ar, const std::vector<std::unique_ptr<T>>& list) {
  ar.WriteCount(list.size());
  for (const std::unique_ptr<T>& element : list) ar.WriteObject(element.get());
}

// Each element owned by the list; a null tag gives a null element.
template <class T>
std::vector<std::unique_ptr<T>> ReadObjectList(CArchive& ar) {
  // Every element takes at least its two-byte tag.
  const uint64_t count = ar.ReadCount(2);
  std::vector<std::unique_ptr<T>> list;
  list.reserve(std::min<uint64_t>(count, kArchiveReserveLimit));
  for (uint64_t i = 0; i < count; ++i) list.push_back(ar.ReadOwnedObject<T>());
  return list;
}

void WriteStringArray(CArchive& ar, const std::vector<std::u16string>& strings);
std::vector<std::u16string> ReadStringArray(CArchive& ar);

}  // namespace taruvo
