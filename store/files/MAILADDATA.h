// The 66-byte index record of one stored mail, its flag and kind bits, and
// the older record layouts (versions 2, 3 and 4) that indexes are converted
// from when they are read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace taruvo {

static_assert(std::endian::native == std::endian::little,
              "index records are stored little-endian and copied field by field");

// Version 5. In memory the fields are naturally aligned (72 bytes); in the
// index file they are packed into 66 bytes (StoreRecordBytes), which differ
// only in the 6 bytes of padding before the cache offset.
struct MAILADDATA {
  uint32_t id = 0;            // unique in its room, never 0; records ascend by id
  uint32_t date = 0;          // the Date header as a PackedDateTime
  int64_t timestamp = 0;      // seconds since 1970 UTC: new and expiry decisions
  int64_t timestamp2 = 0;     // seconds since 1970 UTC: first key of the display order
  uint32_t number = 0;        // article number: second key of the display order
  uint32_t flags = 0;         // MailFlag bits
  uint64_t textOffset = 0;    // where the article's internal lines begin in the text log
  uint32_t length = 0;        // bytes from textOffset up to the next status line
  uint32_t key = 0;           // CRC-32 of the Message-ID (Unicode-cache key, thread lookup)
  uint16_t kind = 0;          // MailKind bits
  uint16_t internalHeaderLength = 0;  // 0: not measured yet
  uint32_t parentId = 0;      // thread parent, 0 for none
  uint16_t referenceDistance = 0;     // 1 nearest reference, 0 set by hand, 65535 unresolved
  uint64_t cacheOffset = ~uint64_t{0};  // record in the Unicode cache, all ones for none
};
static_assert(offsetof(MAILADDATA, referenceDistance) == 56 && offsetof(MAILADDATA, cacheOffset) == 64);

namespace MailFlag {
constexpr uint32_t kContent = 0x1;
constexpr uint32_t kCheck = 0x4;
constexpr uint32_t kSearchHit = 0x10;
constexpr uint32_t kDeletable = 0x20;  // clear: save planned
constexpr uint32_t kUnread = 0x40;
constexpr uint32_t kNeverNew = 0x80;
constexpr uint32_t kSpade = 0x100;
constexpr uint32_t kHeart = 0x200;
constexpr uint32_t kClub = 0x400;
constexpr uint32_t kDiamond = 0x800;
constexpr uint32_t kSelected = 0x1000;
constexpr uint32_t kSecondMarker = 0x10000;
constexpr uint32_t kServerState1 = 0x20000;
constexpr uint32_t kDownloadReserved = 0x40000;
constexpr uint32_t kDisplayStateValid = 0x80000;
constexpr uint32_t kSecondMarkerValid = 0x100000;
constexpr uint32_t kFetchedAsNew = 0x400000;
constexpr uint32_t kThreadWork = 0x4000000;
constexpr uint32_t kChanged = 0x8000000;   // status line in the text log is out of date
constexpr uint32_t kRemoved = 0x20000000;  // left the index; the rebuild skips its line
constexpr uint32_t kToBeRemoved = 0x40000000;
}  // namespace MailFlag

namespace MailKind {
constexpr uint16_t kSent = 0x2;
constexpr uint16_t kMime = 0x10;
constexpr uint16_t kPartial = 0x20;
constexpr uint16_t kNoEmbeddedBlock = 0x40;
// Forms of the predecessor program's logs without a title line.
constexpr uint16_t kNoTitleForms = 0x1 | 0x4 | 0x8;
}  // namespace MailKind

constexpr uint16_t kUnresolvedReference = 65535;
constexpr uint64_t kNoCacheOffset = ~uint64_t{0};

// Bytes of one stored record in each index version.
constexpr size_t kRecordSizeV5 = 66;
constexpr size_t kRecordSizeV4 = 58;
constexpr size_t kRecordSizeV3 = 52;
constexpr size_t kRecordSizeV2 = 44;

// The stored record size of an index version (5 and above: 66).
size_t RecordSizeForVersion(uint16_t version);

// The 66 stored bytes of a record, written to out.
void StoreRecordBytes(const MAILADDATA& record, char* out);

// One record of the given version from exactly RecordSizeForVersion bytes,
// converted to version 5: fields the version lacks get "none" (parent 0,
// distance unresolved, no cache record); version 2's one timestamp fills both.
MAILADDATA ConvertRecord(std::string_view stored, uint16_t version);

}  // namespace taruvo
