/*
 * Checks that a mail decoded from its cache record gives the same result as a full walk of the
 * mail, and that a damaged or foreign record is refused in favour of the walk. Build writes one
 * record behind some older bytes and hands back its key; DecodeAll then runs the decoder with or
 * without that cache and gathers the results into an Outcome for comparison. Build, OpenCache and
 * Damage share one file in the temporary folder, so Build has to run before the other two.
 */
#include "codec/decode/UnicodeCacheBuilder.h"

#include <gtest/gtest.h>

#include <string>

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "codec/decode/CUnicodeCache.h"
#include "tests/codec/DecoderTempFolderScope.h"
#include "tests/codec/StoredMail.h"
#include "tests/support/TestPaths.h"
#include "tests/support/LongBase64Part.h"

namespace taruvo {
namespace {


constexpr uint32_t kCacheDisplayFlags = DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kMarkers;
constexpr uint64_t kRecordAt = 13;  // after other records; not a multiple of 8


// What the decoder offers after Decode, with or without a cache record.
struct Outcome {
  bool fromCache = false;
  // Parts and attachments are compared as descriptive text, so a mismatch shows up readably in the
  // failure message.
  std::string parts, attachments;
  uint32_t htmlFlags = 0;
  std::u16string display, search, full;
};

// A null cache forces the walk. With a cache, the same file and offset go to the later text calls
// as well as to Decode.
Outcome DecodeAll(test::StoredMail& stored, CXXFile* cache, uint64_t offset, bool checkKey = true, uint32_t key = 0) {
  CSuperMailDecoder decoder;
  Outcome out;
  // Decode has to succeed for a refused record too, because it then walks the mail; FromCache is
  // what tells the two ways apart.
  EXPECT_TRUE(decoder.Decode(stored.File(), stored.Base(), stored.MailStart(), stored.Length(), false, false, cache,
                             offset, checkKey, key));
  out.fromCache = decoder.FromCache();
  out.parts = test::DescribeParts(decoder, stored.MailStart());
  out.attachments = test::DescribeAttachments(decoder);
  out.htmlFlags = decoder.GetHtmlFlags();
  decoder.WriteDisplayText(stored.File(), stored.Base(), kCacheDisplayFlags, kHeaderAll, {}, cache, offset);
  out.display = decoder.GetDisplayText().Text();
  CAMBForSearch search(true);
  decoder.OutputText(stored.File(), stored.Base(), search, DecodeOutputFlags::kHtmlAsText, cache, offset);
  out.search = search.GetText();
  // The full text is read through GetDisplayText like the display text before it, so the block is
  // emptied first to keep the two apart.
  decoder.DisplayBlock().Reset();
  decoder.WriteFullText(stored.File(), stored.Base(), DecodeOutputFlags::kHtmlAsText, cache, offset);
  out.full = decoder.GetDisplayText().Text();
  return out;
}

class UnicodeCacheBuilderTest : public ::testing::Test {
 protected:
  // Builds the record of the stored mail into a fresh scrambled cache file at kRecordAt.
  uint32_t Build(test::StoredMail& stored) {
    // An earlier OpenCache may still hold the file that is about to be created anew.
    m_cache.Close();
    CXXFile out(65536);
    EXPECT_TRUE(out.Open(m_temp / "cache", CFileMode::modeCreate | CFileMode::modeReadWrite, true));
    // The text is exactly 13 bytes long, which puts the record at kRecordAt.
    out.Write("older records", static_cast<uint32_t>(kRecordAt));
    uint32_t key = 0;
    EXPECT_TRUE(BuildUnicodeCache(stored.File(), stored.Base(), stored.MailStart(), stored.Length(), out, &key));
    // The builder leaves the position just behind the head of the record, not at the record's end.
    EXPECT_EQ(out.GetPosition(), kRecordAt + CUnicodeCache::kHeadSize);
    out.Close();
    return key;
  }
  // Reopens the file on each call, so a test reads what Build or Damage wrote last. The returned
  // reference is to the member and stays usable until the next Build, Damage or OpenCache closes
  // it.
  CXXFile& OpenCache() {
    m_cache.Close();
    EXPECT_TRUE(m_cache.Open(m_temp / "cache", CFileMode::modeRead, true));
    return m_cache;
  }
  // Takes an absolute file offset, so callers add kRecordAt. XOR with a nonzero mask is sure to
  // change the byte, whatever its value. A failed ASSERT leaves only this helper, not the calling
  // test.
  void Damage(uint64_t at, uint8_t mask) {
    m_cache.Close();
    CXXFile file(65536);
    ASSERT_TRUE(file.Open(m_temp / "cache", CFileMode::modeReadWrite, true));
    uint8_t byte = 0;
    file.Seek(static_cast<int64_t>(at), SeekOrigin::Begin);
    ASSERT_TRUE(file.ReadByte(byte));
    // Reading moved the position on by one, so it is set back to overwrite the same byte.
    file.Seek(static_cast<int64_t>(at), SeekOrigin::Begin);
    file.WriteByte(byte ^ mask);
    file.Close();
  }

  test::TempDir m_temp;
  // Declared after m_temp and therefore destroyed before it.
  CXXFile m_cache{65536};
};

TEST_F(UnicodeCacheBuilderTest, RecordGivesTheSamePartsAndTextsAsTheWalk) {
  for (const char* name : test::kSampleMails) {
    SCOPED_TRACE(name);
    test::StoredMail stored(test::SampleMail(name));
    const uint32_t key = Build(stored);
    const Outcome walked = DecodeAll(stored, nullptr, 0);
    const Outcome cached = DecodeAll(stored, &OpenCache(), kRecordAt, true, key);
    EXPECT_TRUE(cached.fromCache);
    EXPECT_EQ(cached.parts, walked.parts);
    EXPECT_EQ(cached.attachments, walked.attachments);
    EXPECT_EQ(cached.htmlFlags, walked.htmlFlags);
    EXPECT_EQ(cached.display, walked.display);
    EXPECT_EQ(cached.search, walked.search);
    EXPECT_EQ(cached.full, walked.full);
  }
}

// Each case spoils one thing only: the key, the offset or a single byte of the record. The outcome
// must then equal that of the walk made without a cache.
TEST_F(UnicodeCacheBuilderTest, DamagedOrForeignRecordsFallBackToTheWalk) {
  test::StoredMail stored(test::SampleMail("mixed"));
  const uint32_t key = Build(stored);
  const Outcome walked = DecodeAll(stored, nullptr, 0);
  CUnicodeCache record;
  // The intact record is read once to learn its length and part count, from which the damage
  // offsets below are worked out.
  ASSERT_TRUE(record.Read(OpenCache(), kRecordAt, true, key));
  const uint64_t total = record.TotalLength();
  struct Case {
    const char* name;
    uint64_t at;  // relative to the record; past total = no damage
    uint32_t key;
    uint64_t offset;
    uint8_t mask = 0x40;
  };
  const uint64_t table = CUnicodeCache::kHeadSize;
  // The part table follows the head and ends in a four-byte checksum. This offset is the start of
  // the strings length behind it, so strings - 2 falls inside the checksum.
  const uint64_t strings = table + UCPARTINFO::kSize * record.Parts().size() + 4;
  const Case kCases[] = {
      {"other key", total, key ^ 1, kRecordAt},
      {"wrong offset", total, key, kRecordAt + 8},
      {"flipped magic", 1, key, kRecordAt},
      {"flipped key", 4, key, kRecordAt},
      {"length one off", 8, key, kRecordAt, 0x01},
      {"flipped length byte", 9, key, kRecordAt},
      {"part count one off", 24, key, kRecordAt, 0x01},
      {"flipped table byte", table + 5, key, kRecordAt},
      {"flipped table checksum", strings - 2, key, kRecordAt},
      {"strings length one off", strings, key, kRecordAt, 0x01},
      {"flipped strings byte", strings + 10, key, kRecordAt},
      {"flipped tail key", total - 6, key, kRecordAt},
      {"flipped tail", total - 2, key, kRecordAt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new record for every case keeps the damage from adding up. The key taken above still fits,
    // since the mail is the same.
    Build(stored);
    // Cases that set at to total skip the damage and differ only in key or offset.
    if (c.at < total) Damage(kRecordAt + c.at, c.mask);
    const Outcome outcome = DecodeAll(stored, &OpenCache(), c.offset, true, c.key);
    EXPECT_FALSE(outcome.fromCache);
    EXPECT_EQ(outcome.parts, walked.parts);
    EXPECT_EQ(outcome.display, walked.display);
  }
}

TEST_F(UnicodeCacheBuilderTest, RecordLayout) {
  // A mail without Message-ID: key 0 and a strings block beginning with a NUL.
  test::StoredMail stored("Subject: x\r\n\r\nbody\r\n");
  EXPECT_EQ(Build(stored), 0u);
  CUnicodeCache record;
  ASSERT_TRUE(record.Read(OpenCache(), kRecordAt, true, 0));
  // The padding goes by the absolute file position, not the record's own length: starting at 13,
  // the length must leave 3 when divided by 8.
  EXPECT_EQ((kRecordAt + record.TotalLength()) % 8, 0u);
  EXPECT_EQ(record.Strings().substr(0, 1), std::string(1, '\0'));
  ASSERT_EQ(record.Parts().size(), 1u);
  const UCPARTINFO& part = record.Parts()[0];
  EXPECT_EQ(part.partStart, 0u);
  EXPECT_EQ(part.bodyStart, 14u);
  EXPECT_EQ(part.keepsFinalLineBreak, 1);
  EXPECT_EQ(part.lineBreak, 0);
  std::u16string header;
  // The first text read back is the header, with the blank line that ends it.
  ASSERT_TRUE(record.ReadText(OpenCache(), kRecordAt, header));
  EXPECT_EQ(header, u"Subject: x\r\n\r\n");
}

TEST_F(UnicodeCacheBuilderTest, BodyStoredWithoutItsBreakGetsItInTheFullTextOnly) {
  const std::string mail = "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\none\r\n--b\r\n\r\ntwo\r\n--b--\r\n";
  test::StoredMail stored(mail);
  const uint32_t key = Build(stored);
  CUnicodeCache record;
  ASSERT_TRUE(record.Read(OpenCache(), kRecordAt, true, key));
  // The four parts are the multipart itself, "one", "two" and the epilogue.
  ASSERT_EQ(record.Parts().size(), 4u);
  EXPECT_EQ(record.Parts()[1].lineBreak, 1);  // "one" lost its break to the delimiter
  EXPECT_EQ(record.Parts()[3].headerTextOffset, UCPARTINFO::kNoText);  // the epilogue has no header
  const Outcome cached = DecodeAll(stored, &OpenCache(), kRecordAt, true, key);
  EXPECT_TRUE(cached.fromCache);
  EXPECT_EQ(cached.display, u"Content-Type: multipart/mixed; boundary=b\r\n\r\none\r\n\r\ntwo");
  // The text from OutputText has the break again and goes on with the delimiter line, which the
  // display text above leaves out.
  EXPECT_NE(cached.search.find(u"one\r\n--b"), std::u16string::npos);
}

TEST_F(UnicodeCacheBuilderTest, CappedPartListStillMakesAReadableRecord) {
  std::string mail = "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
  // Far more parts than a record may list, with no closing delimiter after the last.
  for (int i = 0; i < 20000; ++i) mail += "--b\r\n\r\n" + std::to_string(i) + "\r\n";
  test::StoredMail stored(mail);
  const uint32_t key = Build(stored);
  CUnicodeCache record;
  ASSERT_TRUE(record.Read(OpenCache(), kRecordAt, true, key));
  // The list is cut at exactly kMaxParts and the record still passes its checks.
  EXPECT_EQ(record.Parts().size(), CUnicodeCache::kMaxParts);
}

TEST_F(UnicodeCacheBuilderTest, APartThatCannotBeDecodedMakesNoRecord) {
  // A long part is decoded through a temporary file; when none can be made a
  // record would keep the part empty for every later reading.
  std::string mail = "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\nshort\r\n--b\r\n"
                     "Content-Transfer-Encoding: base64\r\n\r\n";
  // The size passed is 4096 above the memory limit, so that this part needs the temporary file.
  test::AppendBase64Lines(mail, CSuperMailDecoder::kMemoryPartLimit + 4096);
  mail += "--b--\r\n";
  test::StoredMail stored(mail);
  test::WriteFileBytes(m_temp / "plain-file", "x");
  // A folder below a regular file cannot exist, so creating a temporary file there fails. The
  // scope object must live until the build is done.
  test::DecoderTempFolderScope scope(m_temp / "plain-file" / "sub");
  CXXFile out(65536);
  ASSERT_TRUE(out.Open(m_temp / "cache", CFileMode::modeCreate | CFileMode::modeReadWrite, true));
  EXPECT_FALSE(BuildUnicodeCache(stored.File(), stored.Base(), stored.MailStart(), stored.Length(), out));
  out.Close();
  CUnicodeCache record;
  // The key check is off, so the refusal cannot come from a wrong key.
  EXPECT_FALSE(record.Read(OpenCache(), 0, false, 0)) << "the bytes written never read as a record";
}

}  // namespace
}  // namespace taruvo
