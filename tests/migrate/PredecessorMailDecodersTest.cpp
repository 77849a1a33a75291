// The predecessor's articles in a room, through the decoder source the
// program installs: the mail window's text and attachments, and the
// attachment deletion.
#include "migrate/PredecessorMailDecoders.h"

#include <gtest/gtest.h>

#include "migrate/COldMailTextDecoder.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

const std::string kOldInternal = "My-Account: ABC12345@lurabet.invalid\r\nTaruvo-Time: 1700000000\r\n\r\n";
// The name is padded to 16 bytes so that the date stands in the title's fixed columns.
const std::string kOldArticleTitle = "Greetings       03/14 ABC12345\r\n";
// Holds one of each thing the decoder treats differently: a hidden head line, shown text on both
// sides, and a uuencoded block. In that block "#" announces three bytes, and the line with the
// backquote is the empty one that ends the data.
const std::string kOldArticleBody =
    "From ABC12345\r\nSubject: hidden\r\n\r\nold text\r\nbegin 644 photo.jpg\r\n#86)C\r\n`\r\nend\r\nmore old text\r\n";

class PredecessorMailDecodersTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    // Set before a room is opened, since the store gets its decoders from this source. It points
    // at a member of the fixture, so TearDown must put the previous one back before the fixture
    // goes.
    m_previous = SetOldMailDecoderSource(&m_decoders);
    auto articles = test::GenerateArticles(2);
    for (test::GeneratedArticle& a : articles) {
      a.record.internalHeaderLength = 0;
      a.record.flags |= MailFlag::kContent;
      a.record.kind = 0;
      a.bytes = kOldInternal + kOldArticleTitle + kOldArticleBody;
    }
    MakeRoom(std::move(articles));
  }
  void TearDown() override { SetOldMailDecoderSource(m_previous); }

  PredecessorMailDecoders m_decoders;
  OldMailDecoderSource* m_previous = nullptr;
};

TEST_F(PredecessorMailDecodersTest, TheMailWindowShowsTextAndAttachments) {
  auto store = OpenRoom();
  ASSERT_EQ(store->GetRecordCount(), 2u);
  MAILADDATA& record = *store->GetRecord(0);
  std::unique_ptr<CMailTextDecoder> decoder;
  store->GetArticleInfo(record, decoder, false, nullptr, false);
  // The class shows that the installed source was asked and took the article as a predecessor's.
  ASSERT_NE(dynamic_cast<COldMailTextDecoder*>(decoder.get()), nullptr);
  // The Subject line is gone but the blank line after the head stays, and the text runs on where
  // the block was cut out.
  EXPECT_EQ(decoder->DisplayBlock().ShownText(), u"From ABC12345\r\n\r\nold text\r\nmore old text\r\n");
  ASSERT_EQ(decoder->GetAttachmentCount(), 1u);
  EXPECT_EQ(decoder->GetAttachmentName(0), u"photo.jpg");
  CXXFile log(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(store->OpenTextForRead(log));
  // Saving reads the log again, so it needs the open file and the record's offset as well as the
  // part's number.
  ASSERT_TRUE(decoder->SavePart(log, record.textOffset, 0, m_dir / "photo.jpg"));
  EXPECT_EQ(test::ReadFileBytes(m_dir / "photo.jpg"), "abc");
}

TEST_F(PredecessorMailDecodersTest, AttachmentsAreDeletedFromTheText) {
  auto store = OpenRoom();
  std::vector<MAILADDATA*> records{store->GetRecord(0)};
  EXPECT_EQ(store->DeleteAttachments(records, false), 1u);
  const std::string bytes = ArticleBytes(*store, *store->GetRecord(0));
  // The stored text now equals the shown text, so the hidden Subject line is lost along with the
  // block; the title line is kept.
  EXPECT_NE(bytes.find(kOldArticleTitle + "From ABC12345\r\n\r\nold text\r\nmore old text\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("begin 644"), std::string::npos);
  std::unique_ptr<CMailTextDecoder> decoder;
  // A second decoding from the store confirms that no attachment is found in the rewritten text.
  store->GetArticleInfo(*store->GetRecord(0), decoder, false, nullptr, false);
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->GetAttachmentCount(), 0u);
}

}  // namespace
}  // namespace taruvo
