// Feeds arbitrary bytes as a room's text log to the rebuild of its index.
// Whatever it finds must be one record per id in ascending order, each
// lying inside the log.
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "foundation/files/CXXMemFile.h"
#include "store/files/StatusLine.h"
#include "store/files/TextLogRebuild.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  CXXMemFile log;
  log.Open("fuzz.DAT");
  log.Write(data, static_cast<uint32_t>(size));
  TextLogRebuildHooks hooks;
  hooks.decode = [](MAILADDATA& record, std::string_view line) { return DecodeMailStatusLine(record, line); };
  const auto records = RebuildRecordsFromText(log, kMailStatusLineLength, hooks);
  if (!records) return 0;
  uint32_t previous = 0;
  for (size_t i = 0; i < records->size(); ++i) {
    const MAILADDATA& record = (*records)[i];
    assert(i == 0 || record.id > previous);
    assert(record.length > 0 && record.textOffset + record.length <= size);
    previous = record.id;
  }
  return 0;
}
