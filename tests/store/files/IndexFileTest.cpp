// The index file against fixtures written by hand from the record layout,
// the conversion of older versions, and damaged files of every kind.
#include "store/files/IndexFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/archive/CArchive.h"
#include "tests/support/HexBytes.h"

namespace taruvo {
namespace {

using test::HexBytes;
using test::ToHex;

// Two records: id 1 (unread, whole) and id 2 (sent, changed, child of 1).
constexpr std::string_view kRecord1V5 =
    "01 00 00 00 | 78 56 34 12 | 00 00 00 65 00 00 00 00 | 01 00 00 65 00 00 00 00 | 07 00 00 00 | 41 00 00 00 |"
    "9C 00 00 00 00 00 00 00 | 00 02 00 00 | EF BE AD DE | 10 00 | 30 00 | 00 00 00 00 | FF FF |"
    "FF FF FF FF FF FF FF FF";
// The values differ from record 1 wherever a mix-up could hide. Its two timestamps, 0x65000100 and
// 0x65000101, are one apart so that a test can tell which of them a conversion kept, and its
// parent, distance and cache offset are set where record 1 holds the "none" values.
constexpr std::string_view kRecord2V5 =
    "02 00 00 00 | 78 56 34 22 | 00 01 00 65 00 00 00 00 | 01 01 00 65 00 00 00 00 | 08 00 00 00 | 61 00 00 08 |"
    "E9 02 00 00 00 00 00 00 | 23 01 00 00 | 04 03 02 01 | 12 00 | 2A 00 | 01 00 00 00 | 01 00 |"
    "10 00 00 00 00 00 00 00";
// A 16-bit count, the indices {1, 0}, then the CRC of the indices. The order is swapped on
// purpose: {0, 1} would also pass if a loader ignored the stored order and numbered the records
// itself. The older versions store it the same way.
constexpr std::string_view kOrder = "02 00 | 01 00 00 00 00 00 00 00 | F7 DF 88 A9";

std::string FlatV5() {
  // The header is 10 bytes: version (2), position (4), record count (4). With two records of 66
  // bytes, their CRC, the 14 bytes of the order and the 4 of the thread flag, the image is 10 +
  // 132 + 4 + 14 + 4 = 164 bytes long. Tests below cut and patch at offsets that depend on this.
  return HexBytes("05 00 | 01 00 00 00 | 02 00 00 00") + HexBytes(kRecord1V5) + HexBytes(kRecord2V5) +
         HexBytes("F5 49 8C 79") + HexBytes(kOrder) + HexBytes("00 00 00 00");
}

// Byte for byte the flat image up to the thread flag, which is 1 here. The block after it holds
// the view mode, two counted lists with a CRC each, and the parent indices {-1, 0}, which have no
// count of their own. The closing FF FF FF FF is no end mark but the true CRC-32 of those eight
// bytes.
std::string ThreadedV5() {
  return HexBytes("05 00 | 01 00 00 00 | 02 00 00 00") + HexBytes(kRecord1V5) + HexBytes(kRecord2V5) +
         HexBytes("F5 49 8C 79") + HexBytes(kOrder) +
         HexBytes("01 00 00 00 | 02 00 00 00 |"
                  "02 00 | 00 00 00 00 01 00 00 00 | 0C B8 9E DD |"
                  "02 00 | 00 00 00 00 01 00 00 00 | 0C B8 9E DD |"
                  "FF FF FF FF 00 00 00 00 | FF FF FF FF");
}

// The flag tells what the room is, not what the image holds; several tests let the two disagree. A
// damaged image leaves here as a CArchiveException, which IsRefused turns into a result.
IndexContents Load(std::string_view image, bool threading) {
  CArchive ar = CArchive::ForLoading(image);
  return LoadIndex(ar, threading);
}

// The argument decides whether a thread block is written: the empty index below is stored both
// ways without touching hasThreadBlock.
std::string Store(const IndexContents& index, bool threading) {
  std::string image;
  CArchive ar = CArchive::ForStoring(image);
  StoreIndex(ar, index, threading);
  return image;
}

// Comparing packed records checks the stored fields in one go and leaves out any padding of the
// struct. The buffer needs its full size beforehand, since StoreRecordBytes gets a bare pointer.
std::string RecordBytes(const MAILADDATA& record) {
  std::string bytes(kRecordSizeV5, '\0');
  StoreRecordBytes(record, bytes.data());
  return bytes;
}

TEST(IndexFileTest, HandMadeFixturesRoundTripByteForByte) {
  struct Case {
    const char* name;
    std::string image;
    bool threading;
  };
  const Case cases[] = {{"flat", FlatV5(), false}, {"threaded", ThreadedV5(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Numbers are little-endian, so the date bytes 78 56 34 12 must come out as 0x12345678.
    // Storing the result again must reproduce the image, CRCs included, which also covers fields
    // not checked one by one.
    const IndexContents index = Load(c.image, c.threading);
    ASSERT_EQ(index.records.size(), 2u);
    EXPECT_EQ(index.position, 1u);
    EXPECT_EQ(index.records[0].id, 1u);
    EXPECT_EQ(index.records[0].date, 0x12345678u);
    EXPECT_EQ(index.records[0].timestamp, 0x65000000);
    EXPECT_EQ(index.records[0].timestamp2, 0x65000001);
    EXPECT_EQ(index.records[0].textOffset, 0x9Cu);
    EXPECT_EQ(index.records[0].key, 0xDEADBEEFu);
    EXPECT_EQ(index.records[0].cacheOffset, kNoCacheOffset);
    EXPECT_EQ(index.records[1].flags, 0x8000061u);
    EXPECT_EQ(index.records[1].kind, 0x12);
    EXPECT_EQ(index.records[1].internalHeaderLength, 0x2A);
    EXPECT_EQ(index.records[1].parentId, 1u);
    EXPECT_EQ(index.records[1].referenceDistance, 1);
    EXPECT_EQ(index.records[1].cacheOffset, 0x10u);
    EXPECT_EQ(index.order, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(index.hasThreadBlock, c.threading);
    EXPECT_FALSE(index.threadsToBuild);
    EXPECT_EQ(ToHex(Store(index, c.threading)), ToHex(c.image));
  }
  const IndexContents threaded = Load(ThreadedV5(), true);
  // Parents appear in two forms: parentId names a record's id (1), while parentIndex holds its
  // position in the records (0), with -1 for a record without a parent.
  EXPECT_EQ(threaded.viewMode, 2u);
  EXPECT_EQ(threaded.parentIndex, (std::vector<int32_t>{-1, 0}));
}

// The server state cached in a record (reserved, not reserved) describes
// the server lists of the run that saved it: a load forgets that it is
// known, so the next display computes it from the lists as they are now.
TEST(IndexFileTest, LoadForgetsTheCachedServerState) {
  IndexContents saved = Load(FlatV5(), false);
  // The valid bit goes in together with a neighbouring state bit, a different one for each record,
  // so that the last check can show that a load clears the valid bit alone and leaves the rest of
  // the flags. Storing writes the bit as held, so the clearing has to happen in the load.
  saved.records[0].flags |= MailFlag::kDisplayStateValid | 0x40000;
  saved.records[1].flags |= MailFlag::kDisplayStateValid | 0x20000;
  const IndexContents loaded = Load(Store(saved, false), false);
  ASSERT_EQ(loaded.records.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded.records[i].flags & MailFlag::kDisplayStateValid, 0u);
    EXPECT_EQ(loaded.records[i].flags, saved.records[i].flags & ~MailFlag::kDisplayStateValid);
  }
}

TEST(IndexFileTest, OlderVersionsConvertAndAreWrittenAsVersion5) {
  // Version 2 has a single timestamp. The missing eight bytes lie in the middle of the record, so
  // these 44-byte records are written out instead of being cut from version 5.
  constexpr std::string_view kRecord1V2 =
      "01 00 00 00 | 78 56 34 12 | 00 00 00 65 00 00 00 00 | 07 00 00 00 | 41 00 00 00 |"
      "9C 00 00 00 00 00 00 00 | 00 02 00 00 | EF BE AD DE | 10 00 | 30 00";
  constexpr std::string_view kRecord2V2 =
      "02 00 00 00 | 78 56 34 22 | 00 01 00 65 00 00 00 00 | 08 00 00 00 | 61 00 00 08 |"
      "E9 02 00 00 00 00 00 00 | 23 01 00 00 | 04 03 02 01 | 12 00 | 2A 00";
  const std::string v5a = HexBytes(kRecord1V5), v5b = HexBytes(kRecord2V5);
  struct Case {
    const char* name;
    std::string image;
    bool secondKeepsParent;
  };
  // Later fields were appended, so a prefix of a version 5 record is an older one: 58 bytes lack
  // the cache offset, 52 also lack parent and distance. Each image needs its own record CRC
  // because the covered bytes differ. Version 4 ends with a thread flag; versions 3 and 2 end
  // after the order.
  const Case cases[] = {
      {"v4", HexBytes("04 00 | 01 00 00 00 | 02 00 00 00") + v5a.substr(0, 58) + v5b.substr(0, 58) +
                 HexBytes("C2 F8 80 FE") + HexBytes(kOrder) + HexBytes("00 00 00 00"),
       true},
      {"v3", HexBytes("03 00 | 01 00 00 00 | 02 00 00 00") + v5a.substr(0, 52) + v5b.substr(0, 52) +
                 HexBytes("D5 BB F4 91") + HexBytes(kOrder),
       false},
      {"v2", HexBytes("02 00 | 01 00 00 00 | 02 00 00 00") + HexBytes(kRecord1V2) + HexBytes(kRecord2V2) +
                 HexBytes("B4 37 D2 0C") + HexBytes(kOrder),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IndexContents index = Load(c.image, false);
    ASSERT_EQ(index.records.size(), 2u);
    for (const MAILADDATA& record : index.records) EXPECT_EQ(record.cacheOffset, kNoCacheOffset);
    // Version 4 stores the parent, so it survives. The two older versions have no such field, and
    // the record gets parent 0 and the unresolved mark instead.
    EXPECT_EQ(index.records[1].parentId, c.secondKeepsParent ? 1u : 0u);
    EXPECT_EQ(index.records[1].referenceDistance, c.secondKeepsParent ? 1 : kUnresolvedReference);
    EXPECT_EQ(index.records[1].flags, 0x8000061u);
    EXPECT_EQ(index.records[1].internalHeaderLength, 0x2A);
    if (std::string(c.name) == "v2") {
      // The one timestamp of version 2 is both timestamps.
      EXPECT_EQ(index.records[1].timestamp, 0x65000100);
      EXPECT_EQ(index.records[1].timestamp2, 0x65000100);
    } else {
      EXPECT_EQ(index.records[1].timestamp2, 0x65000101);
    }
    const std::string written = Store(index, false);
    EXPECT_EQ(ToHex(written.substr(0, 2)), "05 00");
    const IndexContents again = Load(written, false);
    ASSERT_EQ(again.records.size(), 2u);
    // A second trip through version 5 must change nothing, or a converted room would drift each
    // time it is saved and loaded.
    EXPECT_EQ(ToHex(RecordBytes(again.records[1])), ToHex(RecordBytes(index.records[1])));
  }
}

TEST(IndexFileTest, ThreadedRoomWithoutThreadBlockMarksEveryRecordForExtraction) {
  const IndexContents index = Load(FlatV5(), true);
  EXPECT_TRUE(index.threadsToBuild);
  EXPECT_FALSE(index.hasThreadBlock);
  // Record 2 has parent 1 stored in this image, yet it is dropped too: without a block the threads
  // are built anew, so each record starts unresolved and marked for work.
  for (const MAILADDATA& record : index.records) {
    EXPECT_NE(record.flags & MailFlag::kThreadWork, 0u);
    EXPECT_EQ(record.parentId, 0u);
    EXPECT_EQ(record.referenceDistance, kUnresolvedReference);
  }
  // A room without threads never reads a stored thread block: its parents
  // are dropped, and whatever the block holds, the index loads.
  const std::string threaded = ThreadedV5();
  // Both images agree up to here, so the flat size of 164 is where the block begins in the
  // threaded one, and the thread flag sits in the four bytes before it.
  const size_t blockAt = FlatV5().size();
  struct Case {
    const char* name;
    std::string image;
  };
  const Case cases[] = {
      {"a sound block", threaded},
      {"a block cut short", threaded.substr(0, blockAt + 6)},
      {"a parent CRC that does not match", threaded.substr(0, threaded.size() - 4) + HexBytes("00 00 00 00")},
      {"a view mode of 9", threaded.substr(0, blockAt) + HexBytes("09 00 00 00") + threaded.substr(blockAt + 4)},
      {"a thread flag of 2", threaded.substr(0, blockAt - 4) + HexBytes("02 00 00 00") + threaded.substr(blockAt)},
  };
  // The same load of the flat image keeps parent 1, as the round trip shows. What drops the
  // parents here is a thread flag other than 0 in a room without threads. No work mark is set,
  // since such a room builds no threads.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IndexContents flat = Load(c.image, false);
    EXPECT_FALSE(flat.threadsToBuild);
    EXPECT_FALSE(flat.hasThreadBlock);
    ASSERT_EQ(flat.records.size(), 2u);
    EXPECT_EQ(flat.records[1].parentId, 0u);
    EXPECT_EQ(flat.records[1].referenceDistance, kUnresolvedReference);
    EXPECT_EQ(flat.records[1].flags & MailFlag::kThreadWork, 0u);
    EXPECT_EQ(flat.order, (std::vector<uint32_t>{1, 0}));
  }
}

// CRC-32 of no bytes is 0, so the empty parts store zeros. The thread block is still written in
// full for a threaded room: flag, view mode, two counts of 0 with their CRCs, and the parent CRC,
// which has no count before it.
TEST(IndexFileTest, EmptyStoreWritesZeroCrcs) {
  IndexContents empty;
  EXPECT_EQ(ToHex(Store(empty, false)),
            ToHex(HexBytes("05 00 | 00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 00 00 | 00 00 00 00 | 00 00 00 00")));
  empty.viewMode = 2;
  EXPECT_EQ(ToHex(Store(empty, true)),
            ToHex(HexBytes("05 00 | 00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 00 00 | 00 00 00 00 | 01 00 00 00 |"
                           "02 00 00 00 | 00 00 | 00 00 00 00 | 00 00 | 00 00 00 00 | 00 00 00 00")));
  EXPECT_TRUE(Load(Store(empty, true), true).hasThreadBlock);
}

TEST(IndexFileTest, LargeOrderCountUsesEscapedCount) {
  IndexContents index;
  // Too large for a 16-bit count, so FF FF is written first and the count follows in 32 bits:
  // 70000 is 0x11170, stored as 70 11 01 00.
  constexpr uint32_t kCount = 70000;
  for (uint32_t i = 0; i < kCount; ++i) {
    MAILADDATA record;
    record.id = i + 1;
    index.records.push_back(record);
    index.order.push_back(kCount - 1 - i);
  }
  const std::string image = Store(index, false);
  // Skips version, position, record count, the records and their CRC: 14 + 70000 * 66 = 4620014.
  const size_t countAt = 2 + 4 + 4 + kCount * kRecordSizeV5 + 4;
  EXPECT_EQ(ToHex(image.substr(countAt, 6)), "FF FF 70 11 01 00");
  const IndexContents again = Load(image, false);
  EXPECT_EQ(again.order, index.order);
}

// The fields no CRC covers are read as they are: a version above 5 in the
// layout of 5, a position past the records, any thread flag but 0 as "the
// block follows", any view mode (all but the thread view show the flat
// list). The display-state bit is written as it is held.
TEST(IndexFileTest, FieldsWithoutCrcAreReadAsTheyAre) {
  const std::string threaded = ThreadedV5();
  const size_t blockAt = FlatV5().size();
  struct Case {
    const char* name;
    std::string image;
    uint32_t position;
    uint32_t viewMode;
  };
  // Each image differs from the sound one in a single field, and its CRCs are left as they were.
  // Position 7 with two records is passed on unclamped, so whoever uses the position has to check
  // it against the records.
  const Case cases[] = {
      {"version 6", HexBytes("06 00") + threaded.substr(2), 1, 2},
      {"version 65535", HexBytes("FF FF") + threaded.substr(2), 1, 2},
      {"position past the records", HexBytes("05 00 | 07 00 00 00") + threaded.substr(6), 7, 2},
      {"thread flag 2", threaded.substr(0, blockAt - 4) + HexBytes("02 00 00 00") + threaded.substr(blockAt), 1, 2},
      {"view mode 9", threaded.substr(0, blockAt) + HexBytes("09 00 00 00") + threaded.substr(blockAt + 4), 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IndexContents index = Load(c.image, true);
    ASSERT_EQ(index.records.size(), 2u);
    EXPECT_EQ(index.position, c.position);
    EXPECT_EQ(index.viewMode, c.viewMode);
    EXPECT_TRUE(index.hasThreadBlock);
    EXPECT_FALSE(index.threadsToBuild);
    EXPECT_EQ(index.parentIndex, (std::vector<int32_t>{-1, 0}));
  }
  IndexContents shown = Load(FlatV5(), false);
  shown.records[0].flags |= MailFlag::kDisplayStateValid;
  const std::string stored = Store(shown, false);
  // The header takes 10 bytes and the flags start 28 bytes into the record, so this is bits 16 to
  // 23 of the first record's flags. The fixture's 0x41 has none of them set, which leaves the
  // display-state bit alone to give 0x08.
  EXPECT_EQ(static_cast<uint8_t>(stored[10 + 28 + 2]), 0x08u) << "the record's flags are written as held";
}

// Only CArchiveException counts as a refusal. Anything else, such as a failed allocation for a
// huge count, passes through and fails the test.
bool IsRefused(std::string_view image, bool threading) {
  try {
    (void)Load(image, threading);
  } catch (const CArchiveException&) {
    return true;
  }
  return false;
}

TEST(IndexFileTest, TruncationAnywhereIsRefused) {
  for (const bool threading : {false, true}) {
    const std::string image = threading ? ThreadedV5() : FlatV5();
    // Runs over each proper prefix, the empty one included. For a flat room this also shows that
    // the four bytes of the thread flag must be present although their value is not used.
    for (size_t cut = 0; cut < image.size(); ++cut) {
      SCOPED_TRACE(cut);
      EXPECT_TRUE(IsRefused(image.substr(0, cut), threading));
    }
  }
}

TEST(IndexFileTest, EveryFlippedByteIsRefused) {
  for (const bool threading : {false, true}) {
    const std::string image = threading ? ThreadedV5() : FlatV5();
    // A room without threads does not look at the thread flag's value. The
    // version, the position, the thread flag and the view mode are covered
    // by no CRC and read as they are (below).
    const size_t blockAt = FlatV5().size();
    const size_t checked = threading ? image.size() : image.size() - 4;
    // Starts at the record count, which no CRC needs to guard here: flipping its low byte turns 2
    // into 253 records, far more than the image has bytes for.
    for (size_t at = 6; at < checked; ++at) {
      if (threading && at >= blockAt - 4 && at < blockAt + 4) continue;
      SCOPED_TRACE(at);
      std::string damaged = image;
      damaged[at] = static_cast<char>(damaged[at] ^ 0xFF);
      EXPECT_TRUE(IsRefused(damaged, threading));
    }
  }
}

// Damage that keeps every CRC right: only the structure checks catch it.
TEST(IndexFileTest, HostileCountsAndIndicesAreRefused) {
  struct Case {
    const char* name;
    std::string image;
    bool threading;
  };
  // The position is 0 here and 1 in the fixtures, yet the record CRC is the same, because it does
  // not cover the header.
  const std::string head = HexBytes("05 00 | 00 00 00 00 | 02 00 00 00") + HexBytes(kRecord1V5) +
                           HexBytes(kRecord2V5) + HexBytes("F5 49 8C 79");
  // The huge counts must be refused before memory is set aside for them: 0x7FFFFFFF records of 66
  // bytes would be about 140 GB. The last case replaces the final 12 bytes, two parent indices and
  // their CRC, and needs a threaded room because a flat one does not read the block.
  const Case cases[] = {
      {"huge record count", HexBytes("05 00 | 00 00 00 00 | FF FF FF 7F") + HexBytes(kRecord1V5), false},
      {"negative record count", HexBytes("05 00 | 00 00 00 00 | FF FF FF FF"), false},
      // Order {2, 0}: CRC-32 of 02 00 00 00 00 00 00 00.
      {"order index >= n", head + HexBytes("02 00 | 02 00 00 00 00 00 00 00 | 14 D8 07 27 | 00 00 00 00"), false},
      // Order {1, 1}: not a permutation.
      {"order repeats", head + HexBytes("02 00 | 01 00 00 00 01 00 00 00 | 92 B8 34 11 | 00 00 00 00"), false},
      {"order count != n", head + HexBytes("01 00 | 01 00 00 00 | 79 B8 F8 99 | 00 00 00 00"), false},
      {"huge order count", head + HexBytes("FF FF | FF FF FF 7F"), false},
      // Parent index {-1, 5} with its CRC.
      {"parent index >= n",
       ThreadedV5().substr(0, ThreadedV5().size() - 12) + HexBytes("FF FF FF FF 05 00 00 00 | CD 0F 21 C8"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(IsRefused(c.image, c.threading));
  }
}

}  // namespace
}  // namespace taruvo
