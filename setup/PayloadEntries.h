// Reading the payload's entries one after the other, checking both CRC-32
// values of each, and handing each file to a writer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "setup/PayloadSource.h"

namespace taruvo {

struct PayloadEntry {
  std::u16string name;     // a plain file name (PlainEntryName)
  std::string_view bytes;  // the file's bytes, valid during the writer's call
  uint64_t fileTime = 0;   // last-write time, 100-ns steps since 1601
};

// Returns false when the file could not be written.
using PayloadWriter = std::function<bool(const PayloadEntry& entry)>;

// Reads entries from start until the end byte and calls the writer once per
// entry, in archive order: the number of entries, kPayloadFormatError (-1) on
// a format, CRC or read error, kPayloadWriterFailed (-2) when the writer
// failed. Nothing is read past start + areaSize: a stored size larger than
// what is left of the area is a format error, so a damaged header never
// makes it allocate more than the area holds. Files written before a
// failure are the caller's to remove.
int ExtractPayloadEntries(const PayloadSource& source, uint64_t start, uint64_t areaSize,
                          const PayloadWriter& writer);

// The file bytes inside an entry's stored bytes: present only when the
// method byte is 0x1F and the stored bytes are the file and that byte.
std::optional<std::string_view> DecodeStoredEntry(std::string_view stored, uint32_t fileSize);

}  // namespace taruvo
