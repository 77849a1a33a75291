// The stored form of a predecessor article record.
#include "migrate/OLDMAILADDATA.h"

#include <cstring>

namespace taruvo {

namespace {

uint32_t OldU32At(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutOldU32(unsigned char* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

OLDMAILADDATA OLDMAILADDATA::FromBytes(const unsigned char* bytes) {
  OLDMAILADDATA record;
  record.sequence = OldU32At(bytes);
  record.date = OldU32At(bytes + 4);
  record.arrival = OldU32At(bytes + 8);
  record.flags = OldU32At(bytes + 12);
  record.offset = OldU32At(bytes + 16);
  record.length = OldU32At(bytes + 20);
  record.memberNumber = OldU32At(bytes + 24);
  std::memcpy(record.idText, bytes + 28, sizeof record.idText);
  record.kind = static_cast<uint16_t>(bytes[36] | bytes[37] << 8);
  return record;
}

void OLDMAILADDATA::ToBytes(unsigned char* bytes) const {
  PutOldU32(bytes, sequence);
  PutOldU32(bytes + 4, date);
  PutOldU32(bytes + 8, arrival);
  PutOldU32(bytes + 12, flags);
  PutOldU32(bytes + 16, offset);
  PutOldU32(bytes + 20, length);
  PutOldU32(bytes + 24, memberNumber);
  std::memcpy(bytes + 28, idText, sizeof idText);
  bytes[36] = static_cast<unsigned char>(kind & 0xFF);
  bytes[37] = static_cast<unsigned char>(kind >> 8);
}

}  // namespace taruvo
