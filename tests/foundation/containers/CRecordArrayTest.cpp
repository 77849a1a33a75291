// Chunked records: the chunk limit, repacking, a random model check and the
// archive form against hand-written fixtures.
#include "foundation/containers/CRecordArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/archive/CArchive.h"
#include "tests/support/HexBytes.h"

namespace taruvo {
namespace {

using test::HexBytes;
using test::ToHex;

// Repeats the value's four bytes, lowest first, through the whole record, so a 24-byte record
// holds it six times.
void Fill(uint8_t* record, size_t size, uint32_t value) {
  for (size_t i = 0; i < size; ++i) record[i] = static_cast<uint8_t>(value >> (8 * (i % 4)));
}

// Reads only the first four bytes, so records must be at least that long. The top byte is widened
// to unsigned before the shift because as an int it could run into the sign bit.
uint32_t ValueOf(const uint8_t* record) {
  return record[0] | (record[1] << 8) | (record[2] << 16) | (static_cast<uint32_t>(record[3]) << 24);
}

// Serialize both loads and stores and is therefore not const; the archive here is a storing one,
// which makes the cast acceptable for a const array.
std::string Store(const CRecordArray& array) {
  std::string image;
  CArchive ar = CArchive::ForStoring(image);
  const_cast<CRecordArray&>(array).Serialize(ar);
  return image;
}

// Returns the cause of the archive exception, or none when the image loads; other exceptions pass
// through.
CArchiveException::Cause LoadFailure(CRecordArray& array, std::string_view image) {
  try {
    CArchive ar = CArchive::ForLoading(image);
    array.Serialize(ar);
  } catch (const CArchiveException& e) {
    return e.GetCause();
  }
  return CArchiveException::none;
}

TEST(CRecordArrayTest, FullChunkOf24ByteRecords) {
  CRecordArray array(24);
  // 2560 records of 24 bytes are exactly 61440 bytes, the limit of a chunk, so the next record
  // must open a second one.
  for (uint32_t i = 0; i < 2560; ++i) Fill(array.Add(), 24, i);
  EXPECT_EQ(array.GetChunkCount(), 1u);
  Fill(array.Add(), 24, 2560);
  EXPECT_EQ(array.GetChunkCount(), 2u);
  EXPECT_EQ(array.GetCount(), 2561u);
  for (uint32_t i = 0; i < 2561; ++i) ASSERT_EQ(ValueOf(array.GetAt(i)), i);
  EXPECT_EQ(array.GetAt(2561), nullptr);
}

TEST(CRecordArrayTest, ChunkNeverExceedsTheLimit) {
  struct Case { const char* name; uint16_t size; size_t perChunk; };
  // The number per chunk is 61440 / size rounded down: 8777 records of 7 bytes take 61439 bytes
  // and leave one unused, while two records of 30721 would be two bytes too many.
  constexpr Case cases[] = {
      {"one byte", 1, 61440},
      {"7 bytes", 7, 8777},
      {"largest", 61440, 1},
      {"half plus one", 30721, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordArray array(c.size);
    for (size_t i = 0; i < c.perChunk; ++i) array.Add();
    EXPECT_EQ(array.GetChunkCount(), 1u);
    array.Add();
    EXPECT_EQ(array.GetChunkCount(), 2u);
  }
}

TEST(CRecordArrayTest, InsertingInFrontRepacks) {
  CRecordArray array(24);
  for (uint32_t i = 0; i < 100; ++i) {
    // The values run from 1000 down to 901, each placed before the last, so record i finally holds
    // 901 + i.
    Fill(array.InsertAt(0), 24, 1000 - i);
    // Front insertions add one-record chunks until the repacking threshold.
    ASSERT_LE(array.GetChunkCount(), 12u);
  }
  EXPECT_EQ(array.GetCount(), 100u);
  for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(ValueOf(array.GetAt(i)), 901 + i);
  array.Compact();
  // The 2400 bytes would fit in one chunk; the bound allows ten more.
  EXPECT_LE(array.GetChunkCount(), 11u);
}

TEST(CRecordArrayTest, RemovingTheOnlyRecordOfAChunkDeletesIt) {
  CRecordArray array(4);
  Fill(array.Add(), 4, 1);
  Fill(array.InsertAt(0), 4, 0);  // a chunk of its own in front
  EXPECT_EQ(array.GetChunkCount(), 2u);
  array.RemoveAt(0);
  EXPECT_EQ(array.GetChunkCount(), 1u);
  EXPECT_EQ(ValueOf(array.GetAt(0)), 1u);
  array.RemoveAt(5);  // past the end: nothing
  EXPECT_EQ(array.GetCount(), 1u);
  // A position beyond the end is refused with null instead of leaving a gap; inserting at the
  // count itself appends.
  EXPECT_EQ(array.InsertAt(3), nullptr);
}

// Random insertions and removals against a plain vector of values.
TEST(CRecordArrayTest, AgreesWithAModel) {
  for (uint16_t size : {4, 24, 4000}) {
    SCOPED_TRACE(size);
    // Seeding with the record size makes a failing run repeatable.
    std::mt19937 gen(size);
    CRecordArray array(size);
    std::vector<uint32_t> model;
    for (uint32_t step = 0; step < 20000; ++step) {
      const uint32_t op = gen() % 10;
      if (op < 6 || model.empty()) {
        // Of ten draws, two insert at the front, four at a random place including the end, and
        // four remove. Insertions prevail, so about 4000 records remain after 20000 steps.
        const uint32_t at = op < 2 ? 0 : static_cast<uint32_t>(gen() % (model.size() + 1));
        Fill(array.InsertAt(at), size, step);
        model.insert(model.begin() + at, step);
      } else {
        const uint32_t at = static_cast<uint32_t>(gen() % model.size());
        array.RemoveAt(at);
        model.erase(model.begin() + at);
      }
      // Comparing all records is costly, so it happens only every 997 steps.
      if (step % 997 == 0) {
        ASSERT_EQ(array.GetCount(), model.size());
        for (uint32_t i = 0; i < model.size(); ++i) ASSERT_EQ(ValueOf(array.GetAt(i)), model[i]);
      }
    }
    const size_t perChunk = CRecordArray::kChunkBytes / size;
    // Rounded up to the fewest chunks that could hold the records. For 4000 records of 4000 bytes,
    // 15 to a chunk, that is 267, and the bound below is 3 * 267 + 1 = 802; for small records the
    // + 10 decides.
    const size_t needed = (model.size() + perChunk - 1) / perChunk;
    EXPECT_LE(array.GetChunkCount(), std::max(needed + 10, 3 * needed) + 1);
  }
}

TEST(CRecordArrayTest, ArchiveFixture) {
  // Record size 3, two records.
  const std::string fixture = HexBytes("03 00 | 02 00 00 00 | 41 42 43 | 44 45 46");
  // An array made without a record size takes it from the image.
  CRecordArray loaded;
  CArchive ar = CArchive::ForLoading(fixture);
  loaded.Serialize(ar);
  EXPECT_EQ(loaded.GetRecordSize(), 3);
  ASSERT_EQ(loaded.GetCount(), 2u);
  EXPECT_EQ(std::memcmp(loaded.GetAt(1), "DEF", 3), 0);
  EXPECT_EQ(ToHex(Store(loaded)), ToHex(fixture));

  // The same two records added in the opposite order must store the same bytes.
  CRecordArray built(3);
  std::memcpy(built.Add(), "DEF", 3);
  std::memcpy(built.InsertAt(0), "ABC", 3);
  EXPECT_EQ(ToHex(Store(built)), ToHex(fixture));
}

TEST(CRecordArrayTest, LoadingManyRecordsFillsFullChunks) {
  std::string fixture = HexBytes("18 00 | 01 0A 00 00");  // 24-byte records, 2,561 of them
  fixture += std::string(2561 * 24, '\x5A');
  CRecordArray array(24);
  CArchive ar = CArchive::ForLoading(fixture);
  array.Serialize(ar);
  EXPECT_EQ(array.GetCount(), 2561u);
  EXPECT_EQ(array.GetChunkCount(), 2u);
  // Compared as a bool so that a failure does not print more than 61000 bytes twice.
  EXPECT_TRUE(Store(array) == fixture);
}

TEST(CRecordArrayTest, LoadingAnotherRecordSize) {
  // Stored size 2 into an array of 4 (padded) and stored size 4 into 2 (cut).
  const std::string narrow = HexBytes("02 00 | 02 00 00 00 | 11 22 | 33 44");
  // An array made with a record size keeps it, and each stored record is fitted to it: missing
  // bytes become zero, extra ones are dropped. The reader must still advance by the stored size,
  // or the second record would start at the wrong byte.
  CRecordArray wide(4);
  CArchive ar1 = CArchive::ForLoading(narrow);
  wide.Serialize(ar1);
  ASSERT_EQ(wide.GetCount(), 2u);
  EXPECT_EQ(ToHex(std::string_view(reinterpret_cast<const char*>(wide.GetAt(1)), 4)), "33 44 00 00");

  const std::string broad = HexBytes("04 00 | 01 00 00 00 | 11 22 33 44");
  CRecordArray small(2);
  CArchive ar2 = CArchive::ForLoading(broad);
  small.Serialize(ar2);
  ASSERT_EQ(small.GetCount(), 1u);
  EXPECT_EQ(ToHex(std::string_view(reinterpret_cast<const char*>(small.GetAt(0)), 2)), "11 22");
}

TEST(CRecordArrayTest, DamagedImages) {
  struct Case { const char* name; const char* hex; CArchiveException::Cause cause; };
  // 01 F0 is 61441, one more than a chunk can hold. A count of FF FF FF FF with only four bytes
  // behind it must end as a short file.
  constexpr Case cases[] = {
      {"record size 0", "00 00 | 00 00 00 00", CArchiveException::genericException},
      {"record size 61441", "01 F0 | 01 00 00 00 | 00", CArchiveException::genericException},
      {"count beyond the bytes", "18 00 | FF FF FF FF | 00 00 00 00", CArchiveException::endOfFile},
      {"one record short", "03 00 | 02 00 00 00 | 41 42 43 44 45", CArchiveException::endOfFile},
      {"no count", "03 00 | 02 00", CArchiveException::endOfFile},
      {"nothing", "", CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordArray array;
    EXPECT_EQ(LoadFailure(array, HexBytes(c.hex)), c.cause);
    // No records may remain after a failure, even where the first one was complete.
    EXPECT_EQ(array.GetCount(), 0u);
  }
}

}  // namespace
}  // namespace taruvo
