// Conversion of stored index records of older versions.
#include "store/files/MAILADDATA.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace taruvo {
namespace {

// Copied with memcpy because packed fields need not be aligned: the cache offset of version 5
// starts at byte 58.
template <typename T>
T Field(std::string_view bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

size_t RecordSizeForVersion(uint16_t version) {
  if (version >= 5) return kRecordSizeV5;
  if (version == 4) return kRecordSizeV4;
  if (version == 3) return kRecordSizeV3;
  // Versions 0 and 1 also land here, matching ConvertRecord, which reads everything below 3 in the
  // layout of version 2.
  return kRecordSizeV2;
}

void StoreRecordBytes(const MAILADDATA& record, char* out) {
  // Up to the reference distance memory and file agree; then comes padding.
  std::memcpy(out, &record, kRecordSizeV4);
  // Memory offset 64 goes to file offset 58, so the padding in bytes 58 to 63 is never stored: 58
  // + 8 = 66.
  std::memcpy(out + kRecordSizeV4, &record.cacheOffset, sizeof record.cacheOffset);
}

MAILADDATA ConvertRecord(std::string_view stored, uint16_t version) {
  assert(stored.size() == RecordSizeForVersion(version));
  MAILADDATA record;
  if (version >= 3) {
    // Versions 3 and 4 are prefixes of version 5.
    std::memcpy(&record, stored.data(), std::min(stored.size(), kRecordSizeV4));
    if (version >= 5) {
      record.cacheOffset = Field<uint64_t>(stored, kRecordSizeV4);
      return record;
    }
    record.cacheOffset = kNoCacheOffset;
    // The 52 bytes of version 3 end just before parentId, so both thread fields need their "none"
    // values; version 4 brought them along in its 58 bytes.
    if (version == 3) {
      record.parentId = 0;
      record.referenceDistance = kUnresolvedReference;
    }
    return record;
  }
  record.id = Field<uint32_t>(stored, 0);
  record.date = Field<uint32_t>(stored, 4);
  record.timestamp = Field<int64_t>(stored, 8);
  record.timestamp2 = record.timestamp;
  // Version 2 has no second timestamp, so from here on its fields lie 8 bytes earlier than in
  // memory (number at 16, not 24) and must be copied one by one.
  record.number = Field<uint32_t>(stored, 16);
  record.flags = Field<uint32_t>(stored, 20);
  record.textOffset = Field<uint64_t>(stored, 24);
  record.length = Field<uint32_t>(stored, 32);
  record.key = Field<uint32_t>(stored, 36);
  record.kind = Field<uint16_t>(stored, 40);
  record.internalHeaderLength = Field<uint16_t>(stored, 42);
  record.parentId = 0;
  record.referenceDistance = kUnresolvedReference;
  record.cacheOffset = kNoCacheOffset;
  return record;
}

}  // namespace taruvo
