// The stored form of a predecessor article record.
#include "migrate/OLDMAILADDATA.h"

#include <cstring>

#include "migrate/PredecessorBytes.h"

namespace taruvo {


// Converts an article record to and from its stored bytes, field by field. Copying the struct
// whole would not work, since its alignment makes it larger in memory than the 38 bytes stored.
// FromBytes and ToBytes must keep the same offsets, and neither checks a length, so the caller
// provides kSize bytes.
OLDMAILADDATA OLDMAILADDATA::FromBytes(const unsigned char* bytes) {
  OLDMAILADDATA record;
  record.sequence = PredecessorU32(bytes);
  record.date = PredecessorU32(bytes + 4);
  record.arrival = PredecessorU32(bytes + 8);
  record.flags = PredecessorU32(bytes + 12);
  record.offset = PredecessorU32(bytes + 16);
  record.length = PredecessorU32(bytes + 20);
  record.memberNumber = PredecessorU32(bytes + 24);
  std::memcpy(record.idText, bytes + 28, sizeof record.idText);
  record.kind = PredecessorU16(bytes + 36);
  return record;
}

void OLDMAILADDATA::ToBytes(unsigned char* bytes) const {
  PutPredecessorU32(bytes, sequence);
  PutPredecessorU32(bytes + 4, date);
  PutPredecessorU32(bytes + 8, arrival);
  PutPredecessorU32(bytes + 12, flags);
  PutPredecessorU32(bytes + 16, offset);
  PutPredecessorU32(bytes + 20, length);
  PutPredecessorU32(bytes + 24, memberNumber);
  // The id text has no terminating zero; its eight bytes end where kind starts, at 36.
  std::memcpy(bytes + 28, idText, sizeof idText);
  PutPredecessorU16(bytes + 36, kind);
}

}  // namespace taruvo
