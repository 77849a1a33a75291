// The string array form of archives.
#include "platform/archive/ArchiveLists.h"

namespace taruvo {

void WriteStringArray(CArchive& ar, const std::vector<std::u16string>& strings) {
  ar.WriteCount(strings.size());
  for (const std::u16string& text : strings) ar.WriteString(text);
}

std::vector<std::u16string> ReadStringArray(CArchive& ar) {
  // Every string takes at least its one-byte length.
  const uint64_t count = ar.ReadCount(1);
  std::vector<std::u16string> strings;
  strings.reserve(std::min<uint64_t>(count, kArchiveReserveLimit));
  for (uint64_t i = 0; i < count; ++i) strings.push_back(ar.ReadString());
  return strings;
}

}  // namespace taruvo
