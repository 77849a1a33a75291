/*
 * Decodes a small mail and checks the two things kept for a later load: fixed-size records of the
 * part list, and one blob with the strings of those parts. The blob carries no count of its own,
 * so it can only be read back against a part list of the same length, and the reader must refuse a
 * blob that does not fit to the last byte.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codec/decode/CSuperMailDecoder.h"
#include "tests/codec/StoredMail.h"

namespace taruvo {

// Reaches the blob reader, which the decoder only uses on a loaded record:
// it reads into a copy of the decoded part list, which the decoder adopts.
class CSuperMailDecoderTestAccess {
 public:
  // Parts are copied one by one, so the decoder's own list stays as it is while the blob is read.
  // The copy is adopted even when reading fails, which leaves the decoder with whatever had been
  // read by then.
  static bool ReadPartStrings(CSuperMailDecoder& decoder, const std::string& blob) {
    auto mail = std::make_shared<DecodedMail>();
    for (const auto& part : decoder.Parts()) mail->parts.push_back(std::make_unique<CSMDPartInfo>(*part));
    const bool read = CSuperMailDecoder::ReadPartStrings(*mail, blob);
    decoder.Adopt(mail);
    return read;
  }
};

namespace {


const std::string kMail =
    "Message-ID: <id1@example.com>\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
    "--b\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n\r\ntext\r\n"
    "--b\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename=\"=?UTF-8?B?5pel5pys?=.png\"\r\n\r\niVBO\r\n--b--\r\n";

TEST(CSuperMailDecoderCacheTest, EntriesAndKeyOfTheWalk) {
  test::StoredMail stored(kMail);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  std::vector<UCPARTINFO> records;
  uint32_t key = 0;
  // Two body parts give four records: the text is at index 1 and the image at index 2, with one
  // entry before and one after them.
  ASSERT_EQ(decoder.BuildCacheRecords(records, key), 4u);
  EXPECT_EQ(key, 0x189460f4u);  // CRC-32 of "<id1@example.com>"
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    const CSMDPartInfo& part = *decoder.Parts()[i];
    // Records count from the start of the mail, while the decoded parts count from the start of
    // the file.
    EXPECT_EQ(records[i].partStart, part.start - stored.MailStart());
    EXPECT_EQ(records[i].bodyStart, part.bodyStart - stored.MailStart());
    EXPECT_EQ(records[i].length, part.length);
    EXPECT_EQ(records[i].kind, part.kind);
    EXPECT_EQ(records[i].headerTextOffset, UCPARTINFO::kNoText);
    EXPECT_EQ(records[i].bodyTextOffset, UCPARTINFO::kNoText);
  }
  // 50220 is the code page of ISO-2022-JP, the charset named by the text part.
  EXPECT_EQ(records[1].codePage, 50220);
  EXPECT_EQ(records[3].keepsFinalLineBreak, 1);
}

TEST(CSuperMailDecoderCacheTest, PartStringsMustMatchThePartListExactly) {
  test::StoredMail stored(kMail);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  const std::string blob = decoder.WritePartStrings();
  // Message-ID, then per part five byte strings and a UTF-16 name.
  const std::string name = std::string("\xe5\x65\x2c\x67.\0p\0n\0g\0\0\0", 14);
  // The id has 17 characters and its NUL is the eighteenth byte. An empty string still takes its
  // NUL, hence the two in a row after "png" below.
  EXPECT_EQ(blob.substr(0, 18), std::string("<id1@example.com>\0", 18));
  EXPECT_NE(blob.find(std::string("image\0png\0\0base64\0attachment\0", 29) + name), std::string::npos);

  struct Case {
    const char* name;
    std::string blob;
    bool accepted;
  };
  // Cutting 18 bytes off the front removes the message id, so each string would be taken for the
  // one before it and the last name would be lacking.
  const Case kCases[] = {
      {"as written", blob, true},
      {"one byte too many", blob + "x", false},
      {"one byte too few", blob.substr(0, blob.size() - 1), false},
      {"last name without its NUL unit", blob.substr(0, blob.size() - 2), false},
      {"a string missing", blob.substr(18), false},
      {"empty", "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CSuperMailDecoderTestAccess::ReadPartStrings(decoder, c.blob), c.accepted);
  }
  // Reads the good blob again, because the refused ones above were adopted too.
  ASSERT_TRUE(CSuperMailDecoderTestAccess::ReadPartStrings(decoder, blob));
  EXPECT_EQ(decoder.RootMessageId(), "<id1@example.com>");
  EXPECT_EQ(decoder.Parts()[2]->header.fileName, u"日本.png");
}

// Without a decoded mail there is nothing to store, and not even an empty message id is written.
TEST(CSuperMailDecoderCacheTest, NoPartsNoStrings) {
  CSuperMailDecoder decoder;
  std::vector<UCPARTINFO> records;
  uint32_t key = 1;
  EXPECT_EQ(decoder.BuildCacheRecords(records, key), 0u);
  EXPECT_TRUE(records.empty());
  EXPECT_TRUE(decoder.WritePartStrings().empty());
}

}  // namespace
}  // namespace taruvo
