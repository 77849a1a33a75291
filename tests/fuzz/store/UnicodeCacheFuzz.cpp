// The Unicode-cache record reader over records as a damaged or hostile
// cache file may hold them: the input is laid out as a record whose head
// magic, total length, part count, both CRC-32s and tail are made right
// here, so the fuzzer reaches the part table, the text ranges and ReadText.
// Bytes after the record and a record at an offset are tried too, and so
// are the record cut at an offset taken from the input, the record as a
// spool file's cache and the raw input as either.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/decode/CUnicodeCache.h"
#include "foundation/digests/Crc32.h"
#include "foundation/files/CXXMemFile.h"
#include "store/import/SpoolUnicodeCache.h"

namespace {

using namespace taruvo;

constexpr size_t kHead = CUnicodeCache::kHeadSize;
constexpr size_t kPart = UCPARTINFO::kSize;

uint8_t* At(std::string& bytes, size_t offset) { return reinterpret_cast<uint8_t*>(bytes.data() + offset); }

// The input turned into a record that passes every check but the ranges.
std::string MakeRecord(std::string record) {
  const size_t least = kHead + kPart + 8 + 4 + 8;
  if (record.size() < least) record.resize(least, '\0');
  const uint32_t key = LoadLE32(At(record, 4));
  StoreLE32(At(record, 0), CUnicodeCache::kHeadMagic);
  StoreLE64(At(record, 8), record.size());
  const uint64_t room = std::min<uint64_t>(CUnicodeCache::kMaxParts, (record.size() - (least - kPart)) / kPart);
  const uint64_t count = 1 + LoadLE64(At(record, 24)) % room;
  StoreLE64(At(record, 24), count);
  const size_t tableEnd = kHead + count * kPart;
  StoreLE32(At(record, tableEnd), Crc32(record.data() + kHead, count * kPart));
  const size_t stringsAt = tableEnd + 8;
  const size_t stringsRoom = record.size() - stringsAt - 4 - 8;
  const uint32_t stringsLength = static_cast<uint32_t>(LoadLE32(At(record, tableEnd + 4)) % (stringsRoom + 1));
  StoreLE32(At(record, tableEnd + 4), stringsLength);
  StoreLE32(At(record, stringsAt + stringsLength), Crc32(record.data() + stringsAt, stringsLength));
  StoreLE32(At(record, record.size() - 8), key);
  StoreLE32(At(record, record.size() - 4), CUnicodeCache::kTailMagic);
  return record;
}

void Fill(CXXMemFile& file, const std::string& bytes) {
  file.Open("TEMP");
  file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool ReadRecord(const std::string& bytes, uint64_t offset, bool checkKey, uint32_t key) {
  CXXMemFile file;
  Fill(file, bytes);
  CUnicodeCache cache;
  if (!cache.Read(file, offset, checkKey, key)) return false;
  for (const UCPARTINFO& part : cache.Parts()) {
    for (const auto& [at, length] : {std::pair(part.headerTextOffset, part.headerTextLength),
                                      std::pair(part.bodyTextOffset, part.bodyTextLength)}) {
      if (at != UCPARTINFO::kNoText && (at > cache.TotalLength() || length > cache.TotalLength() - at)) std::abort();
    }
  }
  std::u16string text;
  if (cache.ReadText(file, offset, text) && text.size() * 2 > CUnicodeCache::kMaxReadText) std::abort();
  return true;
}

bool IsSpoolCache(const std::string& bytes, uint64_t mailLength, uint32_t key) {
  CXXMemFile file;
  Fill(file, bytes);
  return IsSpoolUnicodeCacheFor(file, mailLength, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string record = MakeRecord(input);
  const uint32_t key = LoadLE32(reinterpret_cast<const uint8_t*>(record.data()) + 4);
  ReadRecord(record, 0, true, key);
  ReadRecord(record, 0, true, key + 1);
  ReadRecord("prefix" + record + "after", 6, false, 0);
  ReadRecord(input, 0, false, 0);

  // A record cut short is refused wherever the cut falls.
  const size_t cut = (size * 2654435761u + (size > 0 ? data[0] : 0)) % record.size();
  if (ReadRecord(record.substr(0, cut), 0, true, key)) std::abort();

  // The same record behind a spool cache's head, whole and cut.
  const uint32_t mailLength = size > 8 ? LoadLE32(data + size - 4) : 0;
  std::string spool(kSpoolCacheHeadSize, '\0');
  StoreLE32(reinterpret_cast<uint8_t*>(spool.data()), kSpoolCacheMagic);
  StoreLE32(reinterpret_cast<uint8_t*>(spool.data()) + 4, mailLength);
  spool += record;
  const bool whole = IsSpoolCache(spool, mailLength, key);
  if (whole != ReadRecord(spool, kSpoolCacheHeadSize, true, key)) std::abort();
  if (IsSpoolCache(spool.substr(0, cut + kSpoolCacheHeadSize), mailLength, key)) std::abort();
  IsSpoolCache(input, mailLength, key);
  return 0;
}
