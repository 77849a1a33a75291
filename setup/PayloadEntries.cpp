// The entry loop of the payload.
#include "setup/PayloadEntries.h"

#include <zlib.h>

#include <memory>

#include "setup/PayloadFormat.h"

namespace taruvo {

namespace {

struct EntryFields {
  uint32_t fileSize = 0;
  uint64_t fileTime = 0;
  uint32_t fileCrc = 0;
  uint32_t storedSize = 0;
  uint32_t storedCrc = 0;
};

EntryFields DecodeEntryFields(const unsigned char* p) {
  EntryFields fields;
  fields.fileSize = ReadLe32(p);
  fields.fileTime = uint64_t{ReadLe32(p + 4)} | uint64_t{ReadLe32(p + 8)} << 32;
  fields.fileCrc = ReadLe32(p + 12);
  fields.storedSize = ReadLe32(p + 16);
  fields.storedCrc = ReadLe32(p + 20);
  return fields;
}

// The stored bytes' CRC from the file's: the method byte's CRC combined with
// the file's, so the file bytes are run through the CRC once, not twice.
bool StoredCrcMatches(uint32_t fileCrc, uint32_t fileSize, uint32_t storedCrc) {
  const Bytef method = kPayloadStoredMethod;
  const uLong methodCrc = crc32_z(0, &method, 1);
  return static_cast<uint32_t>(crc32_combine(methodCrc, fileCrc, static_cast<z_off_t>(fileSize))) == storedCrc;
}

// A buffer that grows to the largest entry and is never cleared: its bytes
// are always read over before use.
class EntryBuffer {
 public:
  char* Get(size_t size) {
    if (size > m_capacity) {
      m_bytes = std::make_unique_for_overwrite<char[]>(size);
      m_capacity = size;
    }
    return m_bytes.get();
  }

 private:
  std::unique_ptr<char[]> m_bytes;
  size_t m_capacity = 0;
};

// Reads size bytes at position and moves it, never past end.
bool ReadInArea(const PayloadSource& source, uint64_t& position, uint64_t end, void* out, size_t size) {
  if (position > end || size > end - position || !source.ReadAt(position, out, size)) return false;
  position += size;
  return true;
}

}  // namespace

std::optional<std::string_view> DecodeStoredEntry(std::string_view stored, uint32_t fileSize) {
  if (stored.empty() || static_cast<uint8_t>(stored[0]) != kPayloadStoredMethod) return std::nullopt;
  if (stored.size() != uint64_t{fileSize} + 1) return std::nullopt;
  return stored.substr(1);
}

int ExtractPayloadEntries(const PayloadSource& source, uint64_t start, uint64_t areaSize,
                          const PayloadWriter& writer) {
  if (start > source.Size()) return kPayloadFormatError;
  const uint64_t end = start + std::min(areaSize, source.Size() - start);
  uint64_t position = start;
  EntryBuffer stored;
  int count = 0;
  for (;;) {
    unsigned char lead[kPayloadEntryLead];
    if (!ReadInArea(source, position, end, lead, 1)) return kPayloadFormatError;
    if (lead[0] == kPayloadEndByte) return count;
    if (!ReadInArea(source, position, end, lead + 1, 2)) return kPayloadFormatError;
    std::string rawName(ReadLe16(lead + 1), '\0');
    if (!ReadInArea(source, position, end, rawName.data(), rawName.size())) return kPayloadFormatError;
    const std::optional<std::u16string> name = PlainEntryName(rawName);
    unsigned char fieldBytes[kPayloadEntryFields];
    if (!name || !ReadInArea(source, position, end, fieldBytes, sizeof fieldBytes)) return kPayloadFormatError;
    const EntryFields fields = DecodeEntryFields(fieldBytes);
    if (fields.fileSize == 0 || fields.storedSize == 0) return kPayloadFormatError;
    char* bytes = stored.Get(fields.storedSize);
    if (!ReadInArea(source, position, end, bytes, fields.storedSize)) return kPayloadFormatError;
    const std::optional<std::string_view> file =
        DecodeStoredEntry(std::string_view(bytes, fields.storedSize), fields.fileSize);
    if (lead[0] != kPayloadEntryType || !file) return kPayloadFormatError;
    const uint32_t fileCrc =
        static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(file->data()), file->size()));
    if (fileCrc != fields.fileCrc || !StoredCrcMatches(fileCrc, fields.fileSize, fields.storedCrc)) {
      return kPayloadFormatError;
    }
    if (!writer(PayloadEntry{*name, *file, fields.fileTime})) return kPayloadWriterFailed;
    ++count;
  }
}

}  // namespace taruvo
