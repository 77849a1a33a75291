#include "codec/decode/DecodedMail.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/decode/UnicodeCacheBuilder.h"
#include "foundation/files/CXXMemFile.h"
#include "tests/codec/StoredMail.h"

namespace taruvo {
namespace {


constexpr uint32_t kDisplayFlags = DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kMarkers;

const char* const kFixtures[] = {"mixed", "alternative", "nested-rfc822", "uuencode-in-text", "binhex-in-text",
                                 "html-only", "iso-2022-jp"};

struct Reading {
  std::string parts, attachments;
  uint32_t htmlFlags = 0;
  std::u16string display;
  bool operator==(const Reading&) const = default;
};

Reading Read(CSuperMailDecoder& decoder, test::StoredMail& stored) {
  Reading out;
  out.parts = test::DescribeParts(decoder, stored.MailStart());
  out.attachments = test::DescribeAttachments(decoder);
  out.htmlFlags = decoder.GetHtmlFlags();
  decoder.WriteDisplayText(stored.File(), stored.Base(), kDisplayFlags, kHeaderAll, {}, nullptr, 0);
  out.display = decoder.DisplayBlock().Text();
  return out;
}

// A result handed to another decoder reads as the mail itself, and stays so
// after the decoder that made it has gone on to another mail.
TEST(DecodedMail, AnAdoptedResultReadsLikeItsOwnDecode) {
  test::StoredMail other(test::SampleMail("alternative"));
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    test::StoredMail stored(test::SampleMail(name));
    CSuperMailDecoder walker;
    ASSERT_TRUE(stored.Decode(walker));
    const Reading fresh = Read(walker, stored);
    const std::shared_ptr<const DecodedMail> result = walker.Result();
    ASSERT_TRUE(other.Decode(walker));

    CSuperMailDecoder reader;
    reader.Adopt(result);
    EXPECT_EQ(Read(reader, stored), fresh);
    EXPECT_EQ(result->GetHtmlFlags(), fresh.htmlFlags);
  }
}

// A window and a worker read one result at once, each through its own decoder.
TEST(DecodedMail, ThreadsShareOneResult) {
  test::StoredMail stored(test::SampleMail("mixed"));
  CSuperMailDecoder walker;
  ASSERT_TRUE(stored.Decode(walker));
  const Reading expected = Read(walker, stored);
  const std::shared_ptr<const DecodedMail> result = walker.Result();
  const std::string mail = test::SampleMail("mixed");

  std::vector<Reading> readings(4);
  std::vector<std::thread> threads;
  for (Reading& reading : readings) {
    threads.emplace_back([&] {
      test::StoredMail own(mail);  // each thread its own open file, at the same offsets
      CSuperMailDecoder decoder;
      decoder.Adopt(result);
      reading = Read(decoder, own);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Reading& reading : readings) EXPECT_EQ(reading, expected);
}

// The cache builder writes the same record from a shared result as from the
// stored text it walks itself.
TEST(DecodedMail, CacheRecordFromTheResultEqualsTheWalkedOne) {
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    test::StoredMail stored(test::SampleMail(name));
    CXXMemFile walked;
    walked.Open("walked");
    uint32_t walkedKey = 0;
    ASSERT_TRUE(BuildUnicodeCache(stored.File(), stored.Base(), stored.MailStart(), stored.Length(), walked, &walkedKey));

    CSuperMailDecoder decoder;
    ASSERT_TRUE(stored.Decode(decoder));
    CXXMemFile shared;
    shared.Open("shared");
    uint32_t sharedKey = 0;
    ASSERT_TRUE(BuildUnicodeCache(stored.File(), stored.Base(), decoder.Result(), shared, &sharedKey));
    EXPECT_EQ(sharedKey, walkedKey);
    EXPECT_EQ(shared.GetContents(), walked.GetContents());
  }
}

TEST(DecodedMail, AResultWithoutPartsWritesNoRecord) {
  test::StoredMail stored(test::SampleMail("mixed"));
  CXXMemFile output;
  output.Open("output");
  EXPECT_FALSE(BuildUnicodeCache(stored.File(), stored.Base(), std::make_shared<const DecodedMail>(), output));
}

}  // namespace
}  // namespace taruvo
