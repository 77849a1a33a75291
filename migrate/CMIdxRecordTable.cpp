// The predecessor's older index records.
#include "migrate/CMIdxRecordTable.h"

#include <cassert>
#include <cstring>

#include "migrate/PredecessorBytes.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CMIdxRecordTable, CRecordArray, 0)


void CMIdxRecordTable::Widen() {
  for (uint32_t i = 0; i < GetCount(); ++i) {
    uint8_t* p = GetAt(i);
    uint8_t id[8];
    std::memcpy(id, p + 14, sizeof id);
    const uint16_t length = PredecessorU16(p + 12);
    PutPredecessorU32(p + 12, length);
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
  record.arrival = PredecessorU32(p);
  record.flags = PredecessorU16(p + 4);
  record.kind = PredecessorU16(p + 6);
  record.offset = PredecessorU32(p + 8);
  record.length = PredecessorU32(p + 12);
  std::memcpy(record.idText, p + 16, sizeof record.idText);
  return record;
}

void CMIdxRecordTable::SetLength(uint32_t i, uint32_t length) {
  uint8_t* p = GetAt(i);
  assert(p != nullptr);
  PutPredecessorU32(p + 12, length);
}

}  // namespace taruvo
