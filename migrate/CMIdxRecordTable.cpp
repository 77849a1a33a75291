// The predecessor's older index records.
#include "migrate/CMIdxRecordTable.h"

#include <cassert>
#include <cstring>

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CMIdxRecordTable, CRecordArray, 0)

namespace {

uint32_t MIdxU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t MIdxU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

void CMIdxRecordTable::Widen() {
  for (uint32_t i = 0; i < GetCount(); ++i) {
    uint8_t* p = GetAt(i);
    uint8_t id[8];
    std::memcpy(id, p + 14, sizeof id);
    const uint16_t length = MIdxU16(p + 12);
    p[12] = static_cast<uint8_t>(length & 0xFF);
    p[13] = static_cast<uint8_t>(length >> 8);
    p[14] = 0;
    p[15] = 0;
    std::memcpy(p + 16, id, sizeof id);
  }
}

void CMIdxRecordTable::BlankIdTexts() {
  for (uint32_t i = 0; i < GetCount(); ++i) std::memset(GetAt(i) + 16, ' ', 8);
}

MIdxRecord CMIdxRecordTable::Record(uint32_t i) const {
  const uint8_t* p = GetAt(i);
  assert(p != nullptr);
  MIdxRecord record;
  record.arrival = MIdxU32(p);
  record.flags = MIdxU16(p + 4);
  record.kind = MIdxU16(p + 6);
  record.offset = MIdxU32(p + 8);
  record.length = MIdxU32(p + 12);
  std::memcpy(record.idText, p + 16, sizeof record.idText);
  return record;
}

void CMIdxRecordTable::SetLength(uint32_t i, uint32_t length) {
  uint8_t* p = GetAt(i);
  assert(p != nullptr);
  for (int b = 0; b < 4; ++b) p[12 + b] = static_cast<uint8_t>(length >> (8 * b));
}

}  // namespace taruvo
