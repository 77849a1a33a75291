// Records built from real decoder output, read back whole and then damaged.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/decode/CUnicodeCache.h"
#include "codec/decode/UnicodeCacheBuilder.h"
#include "foundation/files/CXXMemFile.h"
#include "tests/codec/StoredMail.h"

namespace taruvo {
namespace {



// The fields the decoder itself gives for a part (texts are placed by the builder).
bool SamePart(const UCPARTINFO& a, const UCPARTINFO& b) {
  return a.partStart == b.partStart && a.bodyStart == b.bodyStart && a.length == b.length && a.kind == b.kind &&
         a.keepsFinalLineBreak == b.keepsFinalLineBreak && a.level == b.level && a.codePage == b.codePage;
}

TEST(UnicodeCacheRoundTripTest, EveryPartKindReadsBackAsTheDecoderListedIt) {
  std::set<int> kinds;
  for (const char* name : test::kSampleMails) {
    SCOPED_TRACE(name);
    test::StoredMail stored(test::SampleMail(name));
    CSuperMailDecoder decoder;
    ASSERT_TRUE(stored.Decode(decoder));
    std::vector<UCPARTINFO> listed;
    uint32_t listedKey = 0;
    decoder.BuildCacheRecords(listed, listedKey);

    CXXMemFile cache;
    cache.Open("CACHE");
    cache.Write("x", 1);  // an odd start: padding goes by the absolute position
    uint32_t key = 0;
    ASSERT_TRUE(BuildUnicodeCache(stored.File(), stored.Base(), stored.MailStart(), stored.Length(), cache, &key));
    EXPECT_EQ(key, listedKey);
    CUnicodeCache record;
    ASSERT_TRUE(record.Read(cache, 1, true, key));
    EXPECT_EQ((1 + record.TotalLength()) % 8, 0u);
    EXPECT_EQ(record.Strings(), decoder.WritePartStrings());
    ASSERT_EQ(record.Parts().size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
      EXPECT_TRUE(SamePart(record.Parts()[i], listed[i])) << i;
      kinds.insert(record.Parts()[i].kind);
    }
    // The strings block is followed by a pad byte exactly when it is odd.
    const uint64_t stringsEnd =
        CUnicodeCache::kHeadSize + UCPARTINFO::kSize * listed.size() + 8 + record.Strings().size() + 4;
    const uint64_t firstText = std::min(record.Parts()[0].headerTextOffset, record.Parts()[0].bodyTextOffset);
    ASSERT_NE(firstText, UCPARTINFO::kNoText);
    EXPECT_EQ(firstText, stringsEnd + record.Strings().size() % 2);
  }
  for (int kind : {0, 1, 2, 3, 4, 5, 6}) EXPECT_TRUE(kinds.count(kind)) << "kind " << kind;
}

// 1,000 records of generated mails in one file; one random bit of each is
// flipped in turn. Every damaged record is refused or reads back exactly as
// before (a flip inside a text or the unchecked flags word).
TEST(UnicodeCacheRoundTripTest, RandomBitFlipsAreRefusedOrHarmless) {
  CXXMemFile cache;
  cache.Open("CACHE");
  struct Built {
    uint64_t offset;
    uint32_t key;
    CUnicodeCache record;
  };
  std::vector<Built> built;
  std::mt19937 random(20261214);
  for (int i = 0; i < 1000; ++i) {
    std::string mail = "Subject: mail " + std::to_string(i) + "\r\n";
    if (i % 3 != 0) mail += "Message-ID: <" + std::to_string(i) + "@example.jp>\r\n";
    if (i % 2 == 0) {
      mail += "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\ntext " + std::to_string(i) +
              "\r\n--b\r\nContent-Type: application/octet-stream; name=a" + std::to_string(i) +
              ".bin\r\nContent-Transfer-Encoding: base64\r\n\r\nAAEC\r\n--b--\r\n";
    } else {
      mail += "\r\n" + std::string(random() % 300, 'x') + "\r\n";
    }
    CXXMemFile source;
    source.Open("MAIL");
    source.Write(mail.data(), static_cast<uint32_t>(mail.size()));
    Built entry{cache.SeekToEnd(), 0, {}};
    ASSERT_TRUE(BuildUnicodeCache(source, 0, 0, mail.size(), cache, &entry.key));
    ASSERT_TRUE(entry.record.Read(cache, entry.offset, true, entry.key));
    built.push_back(std::move(entry));
  }
  int refused = 0;
  for (const Built& entry : built) {
    const uint64_t at = entry.offset + random() % entry.record.TotalLength();
    const uint8_t mask = static_cast<uint8_t>(1u << (random() % 8));
    uint8_t byte = 0;
    cache.Seek(static_cast<int64_t>(at), SeekOrigin::Begin);
    ASSERT_TRUE(cache.ReadByte(byte));
    cache.Seek(static_cast<int64_t>(at), SeekOrigin::Begin);
    cache.WriteByte(byte ^ mask);
    CUnicodeCache again;
    if (again.Read(cache, entry.offset, true, entry.key)) {
      EXPECT_EQ(again.Strings(), entry.record.Strings()) << at;
      EXPECT_EQ(again.Parts(), entry.record.Parts()) << at;
      EXPECT_EQ(again.TotalLength(), entry.record.TotalLength()) << at;
    } else {
      ++refused;
      EXPECT_TRUE(again.Parts().empty());
    }
    cache.Seek(static_cast<int64_t>(at), SeekOrigin::Begin);
    cache.WriteByte(byte);
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace taruvo
