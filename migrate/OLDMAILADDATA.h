// The 38-byte record of one article of a predecessor mailbox (its index
// file MAIL/<name>.MIX from schema 10 on, and what older schemas are
// widened to), its kind bits and the flag bits it shares with ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/dates/PackedDateTime.h"

namespace taruvo {

struct OLDMAILADDATA {
  static constexpr size_t kSize = 38;

  uint32_t sequence = 0;      // strictly increasing from 1
  PackedDateTime date = 0;    // from the title line; kNoOldMailDate when unread
  uint32_t arrival = 0;       // 32-bit time value
  uint32_t flags = 0;         // kSharedOldMailFlags only, once read
  uint32_t offset = 0;        // of the article in the text log
  uint32_t length = 0;        // of the article in the text log
  uint32_t memberNumber = 0;  // kMemberNumberLimit and above: unknown
  char idText[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  uint16_t kind = 0;          // OldMailKind bits

  // Exactly kSize stored bytes, little-endian, packed.
  static OLDMAILADDATA FromBytes(const unsigned char* bytes);
  void ToBytes(unsigned char* bytes) const;
};

namespace OldMailKind {
constexpr uint16_t kBinary = 0x1;
constexpr uint16_t kSent = 0x2;
constexpr uint16_t kAbsenceNotice = 0x4;
constexpr uint16_t kSendBook = 0x8;
}  // namespace OldMailKind

// Bit 0 marks an article whose text was received.
constexpr uint32_t kOldMailHasText = 0x1;
// The flag bits both programs give the same meaning (content, check,
// search hit, deletion mark, unread, never new); every other bit of a
// predecessor record is cleared, whatever its schema.
constexpr uint32_t kSharedOldMailFlags = 0xF5;

// No year, month or day, hour 24 and minute 60: no date and no time.
constexpr PackedDateTime kNoOldMailDate = 0x63C;

}  // namespace taruvo
