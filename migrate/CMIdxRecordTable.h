// The 24-byte index records of the predecessor's mailboxes before schema
// 10, in the record-array form; schemas 1 and 2 keep a 16-bit length and an
// unaligned id text, which Widen moves to the later layout.
#pragma once

#include <cstdint>

#include "foundation/containers/CRecordArray.h"

namespace taruvo {

// One record in the layout of schema 3 on.
struct MIdxRecord {
  uint32_t arrival = 0;
  uint16_t flags = 0;
  uint16_t kind = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
  char idText[8] = {};
};

class CMIdxRecordTable : public CRecordArray {
  TARUVO_DECLARE_SERIAL(CMIdxRecordTable)

 public:
  static constexpr uint16_t kRecordSize = 24;

  // Stored records of another size are read over and none kept.
  CMIdxRecordTable() : CRecordArray(kRecordSize) {}

  // Schemas 1 and 2: the u16 length at 12 becomes a u32 and the id text
  // moves from 14 to 16, in every record.
  void Widen();
  // Schema 1 kept no id text: every record's becomes 8 blanks.
  void BlankIdTexts();
  // Record i (below GetCount) in the layout of schema 3 on.
  MIdxRecord Record(uint32_t i) const;
  // Sets record i's length (schema 3 on).
  void SetLength(uint32_t i, uint32_t length);

 protected:
  // A record of another size is no index record of the predecessor's: its
  // fields cannot be told, and cut or padded they would name text that is
  // not the article's.
  bool KeepsRecordsOfOtherSize() const override { return false; }
};

}  // namespace taruvo
