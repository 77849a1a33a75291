// The installer reads its payload from a file that may have been damaged on
// the way: the marker search, the header and notice, and the entry loop must
// neither read outside the bytes nor allocate what a header merely claims.
// The entries are read twice: behind a marker found, and from the first
// byte on, so that the entry loop is reached without a marker too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "setup/PayloadEntries.h"
#include "setup/PayloadLocator.h"
#include "setup/PayloadSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const MemoryPayloadSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  size_t bytesSeen = 0;
  const PayloadWriter writer = [&bytesSeen](const PayloadEntry& entry) {
    bytesSeen += entry.bytes.size() + entry.name.size();
    return entry.name != u"stop";
  };
  const LocatedPayload found = LocatePayloadIn(source);
  if (found.code == kPayloadFound) {
    (void)ExtractPayloadEntries(source, found.EntryStart(), found.header.entrySize, writer);
  }
  (void)ExtractPayloadEntries(source, 0, size, writer);
  return bytesSeen == SIZE_MAX ? 1 : 0;
}
