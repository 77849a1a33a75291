// Reading the payload's entries one after the other, checking both CRC-32
// values of each, and handing each file to a sink in pieces: an entry of any
// size passes through a buffer of 1 MiB, and a sink learns only at its end
// whether the entry was sound.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "setup/PayloadSource.h"

namespace taruvo {

// Where the entries' files go. For each entry: Begin, then its bytes in
// order through Write, then Finish once both CRCs matched, or Abandon when
// the entry turned out damaged or could not be read.
class PayloadSink {
 public:
  virtual ~PayloadSink() = default;
  // name is a plain file name (PlainEntryName); false when the file cannot
  // be made.
  [[nodiscard]] virtual bool Begin(const std::u16string& name, uint64_t fileTime, uint32_t size) = 0;
  [[nodiscard]] virtual bool Write(std::string_view piece) = 0;
  [[nodiscard]] virtual bool Finish() = 0;
  // Drops what Begin started.
  virtual void Abandon() = 0;
};

// Reads entries from start until the end byte: the number of entries,
// kPayloadFormatError (-1) on a format, CRC or read error, or
// kPayloadWriterFailed (-2) when the sink failed. Nothing is read past
// start + areaSize, and a stored size larger than what is left of the area
// is a format error found before the entry is begun. Entries finished before
// a failure are the caller's to remove.
int ExtractPayloadEntries(const PayloadSource& source, uint64_t start, uint64_t areaSize, PayloadSink& sink);

// A whole entry at once, for callers that keep small files in memory.
struct PayloadEntry {
  std::u16string name;
  std::string_view bytes;  // valid during the writer's call
  uint64_t fileTime = 0;   // last-write time, 100-ns steps since 1601
};
using PayloadWriter = std::function<bool(const PayloadEntry& entry)>;
int ExtractPayloadEntries(const PayloadSource& source, uint64_t start, uint64_t areaSize,
                          const PayloadWriter& writer);

// The file bytes inside an entry's stored bytes: present only when the
// method byte is 0x1F and the stored bytes are the file and that byte.
std::optional<std::string_view> DecodeStoredEntry(std::string_view stored, uint32_t fileSize);

}  // namespace taruvo
