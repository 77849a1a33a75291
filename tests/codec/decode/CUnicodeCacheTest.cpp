#include "codec/decode/CUnicodeCache.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/digests/Crc32.h"
#include "foundation/files/CFileMode.h"
#include "tests/support/HexBytes.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// One record at offset 0, written by hand from the format: key = CRC-32 of
// "<a>", total 176 bytes, one part (0x10 body start, 0x20 long, kind 0,
// keep flag, code page 932), header text "H\r\n" at 160, body text "x" at
// 166, strings "<a>" then text, plain, three empty values and an empty name.
const char kRecordHex[] =
    "B1 B0 00 00 AB 82 B7 6F B0 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 10 00 00 00 00 00 00 00 20 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 "
    "00 00 00 00 A4 03 00 00 00 00 00 00 00 00 00 00 A0 00 00 00 00 00 00 00 06 00 00 00 00 00 00 00 "
    "A6 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "9C AA 77 F0 14 00 00 00 3C 61 3E 00 74 65 78 74 00 70 6C 61 69 6E 00 00 00 00 00 00 D8 A1 26 43 "
    "48 00 0D 00 0A 00 78 00 AB 82 B7 6F E0 E0 00 00 ";
constexpr uint32_t kKey = 0x6FB782AB;

class CUnicodeCacheTest : public ::testing::Test {
 protected:
  // Writes prefix + record (+ suffix) scrambled, as cache files are, and opens it.
  CXXFile& Open(const std::string& record, const std::string& prefix = "", const std::string& suffix = "") {
    const auto path = m_temp / "L0000001.TARUVOUC";
    {
      CXXFile out(65536);
      EXPECT_TRUE(out.Open(path, CFileMode::modeCreate | CFileMode::modeReadWrite, true));
      const std::string all = prefix + record + suffix;
      out.Write(all.data(), static_cast<uint32_t>(all.size()));
      out.Close();
    }
    EXPECT_TRUE(m_file.Open(path, CFileMode::modeRead, true));
    return m_file;
  }

  test::TempDir m_temp;
  CXXFile m_file{65536};
};

TEST_F(CUnicodeCacheTest, ReadsAHandMadeRecord) {
  const std::string record = test::HexBytes(kRecordHex);
  ASSERT_EQ(record.size(), 176u);
  CXXFile& file = Open(record, std::string(8, 'p'));
  CUnicodeCache cache;
  ASSERT_TRUE(cache.Read(file, 8, true, kKey));
  EXPECT_EQ(cache.Key(), kKey);
  EXPECT_EQ(cache.TotalLength(), 176u);
  ASSERT_EQ(cache.Parts().size(), 1u);
  const UCPARTINFO& part = cache.Parts()[0];
  EXPECT_EQ(part.bodyStart, 0x10u);
  EXPECT_EQ(part.length, 0x20u);
  EXPECT_EQ(part.keepsFinalLineBreak, 1);
  EXPECT_EQ(part.codePage, 932);
  EXPECT_EQ(part.headerTextOffset, 160u);
  EXPECT_EQ(part.bodyTextLength, 2u);
  EXPECT_EQ(cache.Strings(), std::string("<a>\0text\0plain\0\0\0\0\0\0", 20));
  std::u16string text;
  ASSERT_TRUE(cache.ReadText(file, 8, text));
  EXPECT_EQ(text, u"H\r\n");

  uint8_t stored[UCPARTINFO::kSize];
  part.Store(stored);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(stored), sizeof stored), record.substr(32, 96));
}

TEST_F(CUnicodeCacheTest, AnyFlippedByteIsRejected) {
  const std::string record = test::HexBytes(kRecordHex);
  // Every byte the checks cover: head, table, strings and their CRCs, tail.
  // (Texts, mail flags and the reserved word carry no check of their own.)
  for (size_t at = 0; at < record.size(); ++at) {
    if (at >= 160 && at < 168) continue;
    if (at >= 16 && at < 24) continue;  // mail flags and the reserved word are not checked
    SCOPED_TRACE(at);
    std::string damaged = record;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    CUnicodeCache cache;
    EXPECT_FALSE(cache.Read(Open(damaged), 0, true, kKey));
    EXPECT_TRUE(cache.Parts().empty());
    m_file.Close();
  }
}

TEST_F(CUnicodeCacheTest, WrongLengthsAndKeysAreRejected) {
  const std::string record = test::HexBytes(kRecordHex);
  struct Case {
    const char* name;
    std::string bytes;
    bool checkKey;
    uint32_t key;
    bool ok;
  };
  std::string longer = record;
  longer[8] = static_cast<char>(176 + 8);  // total length past the tail
  std::string shorter = record;
  shorter[8] = static_cast<char>(176 - 8);
  std::string cut = record.substr(0, 170);
  std::string unfinished = record;
  std::fill(unfinished.begin(), unfinished.begin() + 8, '\0');
  const Case kCases[] = {
      {"sound", record, true, kKey, true},
      {"other key checked", record, true, kKey + 1, false},
      {"other key unchecked", record, false, 0, true},
      {"total length too long", longer, false, 0, false},
      {"total length too short", shorter, false, 0, false},
      {"record cut short", cut, false, 0, false},
      {"unfinished head", unfinished, false, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CUnicodeCache cache;
    EXPECT_EQ(cache.Read(Open(c.bytes, "", std::string(16, '\0')), 0, c.checkKey, c.key), c.ok);
    m_file.Close();
  }
}

// Changes the part table and seals it with a fresh CRC, as a writer with
// wrong values would.
std::string WithTable(std::string record, uint64_t count, const UCPARTINFO& part) {
  uint8_t stored[UCPARTINFO::kSize];
  part.Store(stored);
  record.replace(32, 96, reinterpret_cast<char*>(stored), 96);
  uint8_t crc[4];
  StoreLE32(crc, Crc32(record.data() + 32, 96));
  record.replace(128, 4, reinterpret_cast<char*>(crc), 4);
  uint8_t n[8];
  StoreLE64(n, count);
  record.replace(24, 8, reinterpret_cast<char*>(n), 8);
  return record;
}

TEST_F(CUnicodeCacheTest, EntriesMustStayInsideTheRecord) {
  const std::string record = test::HexBytes(kRecordHex);
  UCPARTINFO part = UCPARTINFO::Load(reinterpret_cast<const uint8_t*>(record.data() + 32));
  struct Case {
    const char* name;
    uint64_t count;
    uint64_t bodyOffset, bodyLength;
    bool ok;
  };
  const Case kCases[] = {
      {"resealed unchanged", 1, 166, 2, true},
      {"no text", 1, UCPARTINFO::kNoText, 0, true},
      {"text to the very end", 1, 166, 10, true},
      {"text past the end", 1, 166, 11, false},
      {"text starting at the end", 1, 176, 0, false},
      {"text length wrapping past 2^64", 1, 166, ~uint64_t{0} - 100, false},
      {"text length 2^62", 1, 166, uint64_t{1} << 62, false},
      {"no parts", 0, 166, 2, false},
      {"too many parts", 10001, 166, 2, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    part.bodyTextOffset = c.bodyOffset;
    part.bodyTextLength = c.bodyLength;
    CUnicodeCache cache;
    EXPECT_EQ(cache.Read(Open(WithTable(record, c.count, part)), 0, true, kKey), c.ok);
    m_file.Close();
  }
}

// Claimed lengths are compared with what is there before anything is
// allocated or read: the total with the file and the 256 MiB ceiling, the
// strings block with the total.
TEST_F(CUnicodeCacheTest, HugeClaimedLengthsAreRefused) {
  const std::string record = test::HexBytes(kRecordHex);
  auto withTotal = [&](uint64_t total) {
    std::string changed = record;
    uint8_t bytes[8];
    StoreLE64(bytes, total);
    changed.replace(8, 8, reinterpret_cast<char*>(bytes), 8);
    return changed;
  };
  std::string strings = record;
  strings.replace(132, 4, "\xFF\xFF\xFF\xFF");
  for (const auto& [name, bytes] : {std::pair("total 2^62", withTotal(uint64_t{1} << 62)),
                                    std::pair("total 2^64 - 1", withTotal(~uint64_t{0})),
                                    std::pair("strings block 4 GiB", strings)}) {
    SCOPED_TRACE(name);
    CUnicodeCache cache;
    EXPECT_FALSE(cache.Read(Open(bytes, "", std::string(64, '\0')), 0, false, 0));
    EXPECT_FALSE(cache.Read(m_file, ~uint64_t{0} - 4, false, 0));  // an offset past the file
    m_file.Close();
  }

  // A sound record as long as the ceiling is read; one 8 bytes longer is
  // refused. The files really are that long (sparse), so only the ceiling
  // tells them apart.
  for (const auto& [total, ok] : {std::pair(CUnicodeCache::kMaxRecordLength, true),
                                  std::pair(CUnicodeCache::kMaxRecordLength + 8, false)}) {
    SCOPED_TRACE(total);
    const auto path = m_temp / "big.TARUVOUC";
    {
      CXXFile out(65536);
      ASSERT_TRUE(out.Open(path, CFileMode::modeCreate | CFileMode::modeReadWrite, true));
      const std::string head = withTotal(total).substr(0, 168);
      out.Write(head.data(), static_cast<uint32_t>(head.size()));
      out.Seek(static_cast<int64_t>(total - 8), SeekOrigin::Begin);
      out.Write(record.data() + 168, 8);
      out.Close();
    }
    ASSERT_TRUE(m_file.Open(path, CFileMode::modeRead, true));
    CUnicodeCache cache;
    EXPECT_EQ(cache.Read(m_file, 0, true, kKey), ok);
    m_file.Close();
  }
}

}  // namespace
}  // namespace taruvo
