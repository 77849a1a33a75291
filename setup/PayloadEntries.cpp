// The entry loop of the payload.
#include "setup/PayloadEntries.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "setup/PayloadFormat.h"

namespace taruvo {

namespace {

// The piece an entry's bytes are read, checked and handed on in: large
// enough for few system calls, small enough to stay in the cache between
// its CRC and its writing.
constexpr size_t kEntryPiece = size_t{1} << 20;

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
uint32_t StoredCrc(uint8_t method, uint32_t fileCrc, uint32_t fileSize) {
  const Bytef byte = method;
  return static_cast<uint32_t>(crc32_combine(crc32_z(0, &byte, 1), fileCrc, static_cast<z_off_t>(fileSize)));
}

// Reads size bytes at position and moves it, never past end.
bool ReadInArea(const PayloadSource& source, uint64_t& position, uint64_t end, void* out, size_t size) {
  if (position > end || size > end - position || !source.ReadAt(position, out, size)) return false;
  position += size;
  return true;
}

enum class EntryResult { Written, End, FormatError, SinkFailed };

// The file bytes in pieces through the CRC into the sink, the method byte
// already read.
EntryResult StreamFileBytes(const PayloadSource& source, uint64_t& position, uint64_t end, const EntryFields& fields,
                            uint8_t method, std::vector<char>& piece, PayloadSink& sink) {
  uLong crc = crc32_z(0, nullptr, 0);
  for (uint32_t left = fields.fileSize; left > 0;) {
    const size_t size = std::min<size_t>(left, piece.size());
    if (!ReadInArea(source, position, end, piece.data(), size)) return EntryResult::FormatError;
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(piece.data()), size);
    if (!sink.Write(std::string_view(piece.data(), size))) return EntryResult::SinkFailed;
    left -= static_cast<uint32_t>(size);
  }
  const auto fileCrc = static_cast<uint32_t>(crc);
  if (fileCrc != fields.fileCrc || StoredCrc(method, fileCrc, fields.fileSize) != fields.storedCrc) {
    return EntryResult::FormatError;
  }
  return EntryResult::Written;
}

EntryResult ReadEntry(const PayloadSource& source, uint64_t& position, uint64_t end, std::vector<char>& piece,
                      PayloadSink& sink) {
  unsigned char lead[kPayloadEntryLead];
  if (!ReadInArea(source, position, end, lead, 1)) return EntryResult::FormatError;
  if (lead[0] == kPayloadEndByte) return EntryResult::End;
  if (!ReadInArea(source, position, end, lead + 1, 2)) return EntryResult::FormatError;
  std::string rawName(ReadLe16(lead + 1), '\0');
  if (!ReadInArea(source, position, end, rawName.data(), rawName.size())) return EntryResult::FormatError;
  const std::optional<std::u16string> name = PlainEntryName(rawName);
  unsigned char fieldBytes[kPayloadEntryFields];
  if (!name || !ReadInArea(source, position, end, fieldBytes, sizeof fieldBytes)) return EntryResult::FormatError;
  const EntryFields fields = DecodeEntryFields(fieldBytes);
  // Everything about the entry that can be checked before its bytes.
  uint8_t method = 0;
  if (lead[0] != kPayloadEntryType || fields.fileSize == 0 || fields.storedSize != uint64_t{fields.fileSize} + 1 ||
      position > end || fields.storedSize > end - position || !ReadInArea(source, position, end, &method, 1) ||
      method != kPayloadStoredMethod) {
    return EntryResult::FormatError;
  }
  if (!sink.Begin(*name, fields.fileTime, fields.fileSize)) return EntryResult::SinkFailed;
  const EntryResult streamed = StreamFileBytes(source, position, end, fields, method, piece, sink);
  if (streamed != EntryResult::Written) {
    sink.Abandon();
    return streamed;
  }
  return sink.Finish() ? EntryResult::Written : EntryResult::SinkFailed;
}

// Collects an entry's pieces and hands the whole file to a writer.
class WholeEntrySink final : public PayloadSink {
 public:
  explicit WholeEntrySink(const PayloadWriter& writer) : m_writer(writer) {}
  bool Begin(const std::u16string& name, uint64_t fileTime, uint32_t size) override {
    m_name = name;
    m_fileTime = fileTime;
    m_bytes.clear();
    m_bytes.reserve(size);
    return true;
  }
  bool Write(std::string_view piece) override {
    m_bytes += piece;
    return true;
  }
  bool Finish() override { return m_writer(PayloadEntry{m_name, m_bytes, m_fileTime}); }
  void Abandon() override { m_bytes.clear(); }

 private:
  const PayloadWriter& m_writer;
  std::u16string m_name;
  uint64_t m_fileTime = 0;
  std::string m_bytes;
};

}  // namespace

std::optional<std::string_view> DecodeStoredEntry(std::string_view stored, uint32_t fileSize) {
  if (stored.empty() || static_cast<uint8_t>(stored[0]) != kPayloadStoredMethod) return std::nullopt;
  if (stored.size() != uint64_t{fileSize} + 1) return std::nullopt;
  return stored.substr(1);
}

int ExtractPayloadEntries(const PayloadSource& source, uint64_t start, uint64_t areaSize, PayloadSink& sink) {
  if (start > source.Size()) return kPayloadFormatError;
  const uint64_t end = start + std::min(areaSize, source.Size() - start);
  uint64_t position = start;
  // A small area needs no more than its own size.
  std::vector<char> piece(std::max<uint64_t>(1, std::min<uint64_t>(kEntryPiece, end - start)));
  for (int count = 0;; ++count) {
    switch (ReadEntry(source, position, end, piece, sink)) {
      case EntryResult::Written: break;
      case EntryResult::End: return count;
      case EntryResult::FormatError: return kPayloadFormatError;
      case EntryResult::SinkFailed: return kPayloadWriterFailed;
    }
  }
}

int ExtractPayloadEntries(const PayloadSource& source, uint64_t start, uint64_t areaSize,
                          const PayloadWriter& writer) {
  WholeEntrySink sink(writer);
  return ExtractPayloadEntries(source, start, areaSize, sink);
}

}  // namespace taruvo
