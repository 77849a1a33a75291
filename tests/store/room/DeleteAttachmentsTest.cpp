// Deleting attachments from stored articles: the shortened copy appended to
// the log with the internal block byte for byte, the note, the re-pointed
// record and cache, a second run that changes nothing, and a crash (SIGKILL
// at every step) that never loses an article.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <set>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/decode/CUnicodeCache.h"
#include "platform/text/Cp932.h"
#include "store/files/KillPoints.h"
#include "tests/support/KillInChild.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

// The internal lines; the first ends in a bare LF, which must survive.
const std::string kInternal = "My-Account: user@example.com\nTaruvo-Time: 1700000000\r\n\r\n";

std::string MailWithAttachments(int n) {
  return "From: a@example.com\r\nSubject: report " + std::to_string(n) +
         "\r\nMessage-ID: <m" + std::to_string(n) +
         "@example.com>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
         "--b\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nthe text of " + std::to_string(n) +
         "\r\n--b\r\nContent-Type: application/pdf; name=r.pdf\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         std::string(60, 'A') + "\r\n--b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: "
         "base64\r\n\r\nAAAA\r\n--b--\r\n";
}

const std::string kPlainMail = "From: b@example.com\r\nSubject: plain\r\n\r\njust text\r\n";
const std::string kOldTitle = "An old title line\r\n";
const std::string kOldBody = "old text\r\nbegin 644 photo.jpg\r\nM86)C\r\nend\r\nmore old text\r\n";

// The predecessor's decoder as the import will install it, reduced to what
// the deletion needs: uuencoded blocks are the attachments.
class UuencodeStripper : public OldMailDecoderSource {
 public:
  std::unique_ptr<CMailTextDecoder> MakeDecoder(const MAILADDATA&) override { return nullptr; }
  std::optional<OldMailWithoutAttachments> RemoveAttachments(const MAILADDATA&, CXXFile& log, uint64_t offset,
                                                             uint64_t length) override {
    seen.emplace_back(length);
    std::string bytes(length, '\0');
    log.Seek(static_cast<int64_t>(offset), SeekOrigin::Begin);
    bytes.resize(log.Read(bytes.data(), static_cast<uint32_t>(length)));
    OldMailWithoutAttachments result;
    bool inside = false;
    for (size_t at = 0; at < bytes.size();) {
      const size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
      const std::string line = bytes.substr(at, end - at);
      if (!inside && line.starts_with("begin 644 ")) {
        inside = true;
        AFI info;
        const std::string name = line.substr(10, line.find('\r') - 10);
        info.name = std::u16string(name.begin(), name.end());
        result.attachments.push_back(info);
      } else if (inside) {
        inside = !line.starts_with("end");
      } else {
        result.text += line;
      }
      at = end;
    }
    return result;
  }
  std::vector<uint64_t> seen;
};

class DeleteAttachmentsTest : public test::RoomFixture {
 protected:
  // 1 and 4: MIME with two attachments (4 with the second marker); 2: MIME
  // text only; 3: a predecessor article with a title and a uuencoded file.
  void MakeMixedRoom() {
    auto articles = test::GenerateArticles(4);
    for (test::GeneratedArticle& a : articles) {
      a.record.internalHeaderLength = 0;  // not measured yet
      a.record.flags |= MailFlag::kContent;
    }
    articles[0].bytes = kInternal + MailWithAttachments(1);
    articles[1].bytes = kInternal + kPlainMail;
    articles[2].bytes = kInternal + kOldTitle + kOldBody;
    articles[2].record.kind = 0;
    articles[3].bytes = kInternal + MailWithAttachments(4);
    articles[3].record.flags |= MailFlag::kSecondMarker;
    for (auto& a : articles) m_old[a.record.id] = a.bytes;
    MakeRoom(std::move(articles));
    m_oldLog = test::ReadFileBytes(LogPath());
  }

  std::vector<MAILADDATA*> All(CMailArticleData& store) {
    std::vector<MAILADDATA*> records;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) records.push_back(store.GetRecord(i));
    return records;
  }

  // The display text of a MIME article, and its attachment count.
  std::pair<std::u16string, uint32_t> Decoded(CMailArticleData& store, const MAILADDATA& r) {
    CXXFile log(CTArticleData::kTextBlockSize);
    EXPECT_TRUE(store.OpenTextForRead(log));
    const uint64_t mail = r.internalHeaderLength;
    CSuperMailDecoder decoder;
    EXPECT_TRUE(decoder.Decode(log, r.textOffset, mail, r.length - mail, false, false, nullptr, 0, false, 0));
    decoder.WriteDisplayText(log, r.textOffset, 0, kHeaderNone, {}, nullptr, 0);
    return {std::u16string(decoder.GetDisplayText().Text()), decoder.GetAttachmentCount()};
  }

  // A shortened MIME article: behind the old internal block, a mail without
  // attachments; its cache record reads back when it has one.
  void ExpectShortenedMime(CMailArticleData& store, const MAILADDATA& r) {
    const std::string bytes = ArticleBytes(store, r);
    EXPECT_TRUE(bytes.starts_with(kInternal)) << r.id;
    EXPECT_EQ(r.internalHeaderLength, kInternal.size());
    EXPECT_EQ(r.flags & (MailFlag::kSecondMarker | MailFlag::kSecondMarkerValid), MailFlag::kSecondMarkerValid);
    EXPECT_NE(r.kind & MailKind::kNoEmbeddedBlock, 0);
    EXPECT_EQ(Decoded(store, r).second, 0u) << r.id;
    if (r.cacheOffset != kNoCacheOffset) {
      CXXFile cache(65536);
      ASSERT_TRUE(store.OpenUnicodeCacheForRead(cache));
      CUnicodeCache read;
      EXPECT_TRUE(read.Read(cache, r.cacheOffset, true, r.key)) << r.id;
    }
  }

  UuencodeStripper m_stripper;
  std::map<uint32_t, std::string> m_old;
  std::string m_oldLog;
};

TEST_F(DeleteAttachmentsTest, ShortenedCopiesAreAppendedAndTheRecordsRepointed) {
  MakeMixedRoom();
  OldMailDecoderSource* previous = SetOldMailDecoderSource(&m_stripper);
  auto store = OpenRoom();
  const MAILADDATA plainBefore = *store->GetRecord(1);
  EXPECT_EQ(store->DeleteAttachments(All(*store), true), 3u);
  const std::string log = test::ReadFileBytes(LogPath());
  EXPECT_TRUE(log.starts_with(m_oldLog)) << "an old copy was touched";

  for (const size_t i : {size_t{0}, size_t{3}}) {
    const MAILADDATA& r = *store->GetRecord(i);
    SCOPED_TRACE(r.id);
    EXPECT_GE(r.textOffset, m_oldLog.size());
    ExpectShortenedMime(*store, r);
    EXPECT_NE(r.cacheOffset, kNoCacheOffset);
    const std::u16string text = Decoded(*store, r).first;
    EXPECT_NE(text.find(u"the text of"), std::u16string::npos);
    const std::u16string note = std::u16string(80, u'-') + u"\r\n《添付ファイルを削除しました》\r\n  r.pdf\r\n  添付2";
    EXPECT_NE(text.find(note), std::u16string::npos);
  }
  // Text only: untouched.
  EXPECT_EQ(store->GetRecord(1)->textOffset, plainBefore.textOffset);
  EXPECT_EQ(store->GetRecord(1)->flags, plainBefore.flags);
  // The predecessor article: internal block, title, text, then the note in Shift_JIS.
  const MAILADDATA& old = *store->GetRecord(2);
  EXPECT_EQ(ArticleBytes(*store, old),
            kInternal + kOldTitle + "old text\r\nmore old text\r\n\r\n" +
                Utf16ToCp932(std::u16string(80, u'-') + u"\r\n《添付ファイルを削除しました》\r\n  photo.jpg\r\n"));
  EXPECT_EQ(old.internalHeaderLength, kInternal.size());  // measured for this kind too
  EXPECT_EQ(old.kind, 0);
  EXPECT_EQ(old.cacheOffset, kNoCacheOffset);
  ASSERT_EQ(m_stripper.seen.size(), 1u);
  EXPECT_EQ(m_stripper.seen[0], kOldBody.size());  // decoding starts after the title line
  // A deletion that went well tells nothing: the article shown again is the answer.
  EXPECT_TRUE(Reports(*store).empty());

  // Saved at once: a fresh load sees the same records.
  const std::vector<MAILADDATA> records = store->Index().records;
  auto reopened = OpenRoom();
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(reopened->GetRecord(i)->textOffset, records[i].textOffset);

  // A second run finds nothing to remove and writes nothing.
  ResetPrompt();
  EXPECT_EQ(reopened->DeleteAttachments(All(*reopened), true), 0u);
  EXPECT_EQ(test::ReadFileBytes(LogPath()), log);
  EXPECT_TRUE(Reports(*reopened).empty());
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(reopened->GetRecord(i)->textOffset, records[i].textOffset);

  // A rebuild from the text takes the later copy of each article.
  reopened.reset();
  std::filesystem::remove(IndexPath());
  auto rebuilt = OpenRoom();
  ASSERT_EQ(rebuilt->GetRecordCount(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(rebuilt->GetRecord(i)->textOffset, records[i].textOffset) << i;
    EXPECT_EQ(rebuilt->GetRecord(i)->internalHeaderLength, records[i].internalHeaderLength) << i;
  }
  SetOldMailDecoderSource(previous);
}

TEST_F(DeleteAttachmentsTest, WithoutTheNoteOrThePredecessorDecoder) {
  MakeMixedRoom();
  auto store = OpenRoom();
  const size_t requests = OldMailDecoderRequests();
  EXPECT_EQ(store->DeleteAttachments(All(*store), false), 2u);
  EXPECT_EQ(OldMailDecoderRequests(), requests + 1);  // asked, and honestly had nothing
  EXPECT_EQ(ArticleBytes(*store, *store->GetRecord(2)), m_old[3]);
  const std::u16string text = Decoded(*store, *store->GetRecord(0)).first;
  EXPECT_EQ(text.find(u"《添付"), std::u16string::npos);
  EXPECT_NE(text.find(u"the text of 1"), std::u16string::npos);
}

TEST_F(DeleteAttachmentsTest, UnopenableLogChangesNothing) {
  MakeMixedRoom();
  auto store = OpenRoom();
  std::filesystem::remove(LogPath());
  const std::vector<MAILADDATA> before = store->Index().records;
  EXPECT_EQ(store->DeleteAttachments(All(*store), true), 0u);
  EXPECT_EQ(Reports(*store), std::vector<std::u16string>{u"テキストファイルがオープンできません"});
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(store->GetRecord(i)->textOffset, before[i].textOffset);
}

TEST_F(DeleteAttachmentsTest, KilledAtEveryStepLosesNoArticle) {
  MakeMixedRoom();
  const std::string index = test::ReadFileBytes(IndexPath());
  const std::set<uint32_t> shortenable = {1, 4};
  int finishedAt = 0;
  for (int killAt = 1; killAt < 100 && finishedAt == 0; ++killAt) {
    SCOPED_TRACE(killAt);
    const int status = test::RunInChild([&] {
      test::ChooseKillStep(killAt);
      SetStoreKillPointHook(&test::KillAtChosenStep);
      auto store = OpenRoom();
      (void)store->DeleteAttachments(All(*store), true);
      return 0;
    });
    if (status == 0) {
      finishedAt = killAt;
    } else {
      ASSERT_EQ(status, -SIGKILL);
    }
    ResetPrompt();
    {
      auto store = OpenRoom();
      EXPECT_TRUE(Reports(*store).empty()) << "the room needed a rebuild";
      ASSERT_EQ(store->GetRecordCount(), m_old.size());
      size_t shortened = 0;
      for (size_t i = 0; i < store->GetRecordCount(); ++i) {
        const MAILADDATA& r = *store->GetRecord(i);
        if (ArticleBytes(*store, r) == m_old[r.id]) continue;
        ASSERT_TRUE(shortenable.contains(r.id)) << r.id;
        ExpectShortenedMime(*store, r);
        ++shortened;
      }
      EXPECT_EQ(shortened, finishedAt != 0 ? 2u : shortened);
      EXPECT_TRUE(test::ReadFileBytes(LogPath()).starts_with(m_oldLog));
    }
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "LOG")) std::filesystem::remove(entry);
    test::WriteFileBytes(LogPath(), m_oldLog);
    test::WriteFileBytes(IndexPath(), index);
  }
  // Every write, sync and rename had its turn.
  EXPECT_GT(finishedAt, 4);
}

}  // namespace
}  // namespace taruvo
