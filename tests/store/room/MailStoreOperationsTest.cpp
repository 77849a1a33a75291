// The mail store's small operations: MIME test, display order, duplicate
// keys and the article number converter.
#include <gtest/gtest.h>

#include "codec/decode/CSuperMailDecoder.h"
#include "foundation/files/CXXMemFile.h"
#include "store/room/CArticleNumberConverter.h"
#include "store/room/CMailArticleData.h"
#include "store/room/CTArticleInfo.h"

namespace taruvo {
namespace {

// Small checks of the mail store's record and key helpers, run on records filled in by hand, with
// a memory file in place of the article log. Fields such as kind, textOffset and length are set
// directly, the helpers are called, and their result or the change to the record is compared. The
// decoder request counter outlives a test, so it is read as a difference. The converter has an
// order of calls: Add, then Sort, then Lookup.
TEST(MailStoreOperationsTest, PartialPieceIsNoMimeArticle) {
  struct Case {
    uint16_t kind;
    bool mime;
  };
  // 0x10 has to be set and 0x20 clear: 0x12 passes because 0x02 plays no part, while 0x30 fails on
  // its added 0x20.
  constexpr Case kCases[] = {{0x10, true}, {0x12, true}, {0x30, false}, {0x00, false}, {0x02, false}};
  for (const Case& c : kCases) {
    MAILADDATA record;
    record.kind = c.kind;
    EXPECT_EQ(CMailArticleData::IsMimeArticle(record), c.mime) << c.kind;
  }
}

TEST(MailStoreOperationsTest, DecoderChoiceFollowsTheMimeBit) {
  MAILADDATA record;
  record.kind = 0x30;  // a message/partial piece still gets the MIME decoder
  EXPECT_NE(dynamic_cast<CSuperMailDecoder*>(CMailArticleData::CreateDecoder(record).get()), nullptr);
  const size_t before = OldMailDecoderRequests();
  record.kind = 0x1;
  EXPECT_EQ(CMailArticleData::CreateDecoder(record), nullptr);
  EXPECT_EQ(OldMailDecoderRequests(), before + 1);
}

TEST(MailStoreOperationsTest, InternalHeaderLengthIsMeasuredOnceAndCached) {
  const std::string internal = "My-Account: me@example.com\r\nTaruvo-Time: 1700000000\r\n\r\n";
  const std::string article = internal + "Subject: x\r\n\r\nbody\r\n";
  CXXMemFile log;
  log.Open("log");
  // A non-zero textOffset shows that the result is a position in the log, not an offset in the
  // article.
  const std::string before = "padding before the article";
  log.Write(before.data(), static_cast<uint32_t>(before.size()));
  log.Write(article.data(), static_cast<uint32_t>(article.size()));
  MAILADDATA record;
  record.textOffset = before.size();
  record.length = static_cast<uint32_t>(article.size());
  EXPECT_EQ(CMailArticleData::SeekToMail(log, record), before.size() + internal.size());
  EXPECT_EQ(record.internalHeaderLength, internal.size());
  // Measuring fills in internalHeaderLength without marking the record as changed.
  EXPECT_EQ(record.flags & MailFlag::kChanged, 0u);
  // Cached: the lines are not read again (a wrong cached value would show).
  record.internalHeaderLength = 3;
  EXPECT_EQ(CMailArticleData::SeekToMail(log, record), before.size() + 3);
  EXPECT_EQ(log.GetPosition(), before.size() + 3);
}

TEST(MailStoreOperationsTest, ArticleInfoClearsItsTexts) {
  CTArticleInfo info;
  info[CTArticleInfo::kTitle] = u"件名";
  info.At(11) = u"x";
  info.firstMarker = 1;
  info.Clear();
  EXPECT_TRUE(info[CTArticleInfo::kTitle].empty());
  EXPECT_TRUE(info.At(11).empty());
  EXPECT_EQ(info.firstMarker, 1u);
}

TEST(MailStoreOperationsTest, RecordOrderKeys) {
  auto make = [](int64_t time, uint32_t number, uint16_t kind, uint32_t id) {
    MAILADDATA r;
    r.timestamp2 = time;
    r.number = number;
    r.kind = kind;
    r.id = id;
    return r;
  };
  struct Case {
    const char* name;
    MAILADDATA a, b;
    int expected;
  };
  // In the first three rows the fields after the deciding one point the other way: numbers 2 and 3
  // give -1 although kind and id would put the second record first.
  const Case cases[] = {
      {"time first, signed", make(-1, 9, 4, 9), make(0, 0, 0, 0), -1},
      {"then number", make(5, 2, 4, 9), make(5, 3, 0, 0), -1},
      {"then kind bit 4 clear first", make(5, 3, 0x14, 1), make(5, 3, 0x10, 2), 1},
      {"then id", make(5, 3, 0, 7), make(5, 3, 0, 8), -1},
      {"equal", make(5, 3, 0, 8), make(5, 3, 0, 8), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareRecordOrder(c.a, c.b), c.expected);
    EXPECT_EQ(CompareRecordOrder(c.b, c.a), -c.expected);
  }
  EXPECT_EQ(CompareDetectKeys({1, 2, -1}, {1, 2, 0}), -1);
  EXPECT_EQ(CompareDetectKeys({0xFFFFFFFF, 0, 0}, {1, 9, 9}), 1);
  EXPECT_EQ(Crc32OfStringA("123456789"), 0xCBF43926u);
}

TEST(ArticleNumberConverterTest, SortedLookup) {
  CArticleNumberConverter converter;
  converter.Sort();
  EXPECT_EQ(converter.Lookup(5), 0u);
  converter.Add(30, 3);
  // Compared as signed, this number would sort ahead of 10; the table must order it last.
  converter.Add(0xFFFFFFF0, 4);
  converter.Add(10, 1);
  converter.Add(20, 2);
  converter.Add(20, 5);
  EXPECT_TRUE(converter.IsDirty());
  converter.Sort();
  EXPECT_FALSE(converter.IsDirty());
  EXPECT_EQ(converter.Lookup(10), 1u);
  EXPECT_EQ(converter.Lookup(30), 3u);
  EXPECT_EQ(converter.Lookup(0xFFFFFFF0), 4u);
  EXPECT_EQ(converter.Lookup(15), 0u);
  // Two entries share the number 20 and neither is preferred, so callers can't count on which
  // value they get.
  const uint32_t either = converter.Lookup(20);
  EXPECT_TRUE(either == 2u || either == 5u);
}

}  // namespace
}  // namespace taruvo
