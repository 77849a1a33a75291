// Duplicate detection over a real room: copies of one server mail fetched
// from one account are duplicates (the whole copy is kept), mails that
// differ in a Received line or come from another server mail are not; and
// the search text of an article as the search reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/decode/CAMBForSearch.h"
#include "foundation/files/CXXFile.h"
#include "store/import/DuplicateProgress.h"
#include "store/room/CMailArticleData.h"
#include "store/services/MailTextSearcher.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

// One stored copy as a case describes it. In the cases below copies count as duplicates when
// account (letter case aside), uidl and received agree, and whole decides which of them stays. The
// Message-ID is the same throughout those cases, so it alone marks nothing.
struct Mail {
  const char* account;
  const char* uidl;
  const char* received;  // the Received line's value
  const char* messageId;
  bool whole;
};

// Builds the record and its stored bytes by hand: internal lines, a blank line, then the mail
// itself. X-Other carries the id, so copies with different ids differ in their bytes and must
// still be found as duplicates; id 2 gives time 1700000002, number 2 and "X-Other: 2".
test::GeneratedArticle MakeArticle(uint32_t id, const Mail& mail) {
  test::GeneratedArticle a;
  a.record.id = id;
  a.record.timestamp = a.record.timestamp2 = 1700000000 + static_cast<int64_t>(id);
  a.record.number = id;
  a.record.flags = mail.whole ? MailFlag::kContent : 0;
  a.record.key = Crc32OfStringA(mail.messageId);
  a.record.kind = MailKind::kMime;
  a.bytes = std::string("My-Account: ") + mail.account + "\r\nPOP3-UIDL: " + mail.uidl + "\r\n\r\nReceived: " +
            mail.received + "\r\n\tfor <me@example.com>\r\nFrom: a@example.com\r\nSubject: same\r\nMessage-ID: " +
            mail.messageId + "\r\nX-Other: " + std::to_string(id) + "\r\n\r\n";
  if (mail.whole) a.bytes += "the body\r\n";
  return a;
}

// Records what DetectDuplicates reports and can stop it: Step returns true to cancel. With
// cancelAfter 0 the first step already gives 1 > 0; the default is the largest size_t, which the
// count does not pass.
class CountingProgress : public DuplicateProgress {
 public:
  void StartPhase(int phase, size_t range) override { phases.push_back(phase); }
  bool Step(size_t) override { return ++steps > cancelAfter; }
  std::vector<int> phases;
  size_t steps = 0;
  size_t cancelAfter = ~size_t{0};
};

class DuplicateDetectionTest : public test::RoomFixture {};

// Each case gets a room of its own, and result holds one byte per record in room order, 1 for a
// copy that is to go. Both phases are expected in each case, even where nothing is marked.
TEST_F(DuplicateDetectionTest, OnlyCopiesOfOneServerMailAreMarkedAndTheWholeOneStays) {
  struct Case {
    const char* name;
    std::vector<Mail> mails;
    std::vector<uint8_t> marked;
  };
  const Case cases[] = {
      {"head-only copy first: it goes, the whole copy stays",
       {{"me@example.com", "U1", "from x", "<m@x>", false}, {"me@example.com", "U1", "from x", "<m@x>", true}},
       {1, 0}},
      {"whole copy first: the later head-only copy goes",
       {{"me@example.com", "U1", "from x", "<m@x>", true}, {"me@example.com", "U1", "from x", "<m@x>", false}},
       {0, 1}},
      {"three copies: all but the whole one go",
       {{"me@example.com", "U1", "from x", "<m@x>", false},
        {"me@example.com", "U1", "from x", "<m@x>", false},
        {"me@example.com", "U1", "from x", "<m@x>", true}},
       {1, 1, 0}},
      {"differ only in Received: not duplicates",
       {{"me@example.com", "U1", "from x", "<m@x>", true}, {"me@example.com", "U1", "from y", "<m@x>", true}},
       {0, 0}},
      {"another server mail: not duplicates",
       {{"me@example.com", "U1", "from x", "<m@x>", true}, {"me@example.com", "U2", "from x", "<m@x>", true}},
       {0, 0}},
      {"another account: not duplicates",
       {{"me@example.com", "U1", "from x", "<m@x>", true}, {"you@example.com", "U1", "from x", "<m@x>", true}},
       {0, 0}},
      {"the account's letters in another case: duplicates",
       {{"me@example.com", "U1", "from x", "<m@x>", true}, {"ME@Example.com", "U1", "from x", "<m@x>", true}},
       {0, 1}},
      {"a mismatch in a group leaves the rest for a later pass",
       {{"me@example.com", "U1", "from x", "<m@x>", true},
        {"me@example.com", "U1", "from y", "<m@x>", true},
        {"me@example.com", "U1", "from y", "<m@x>", true}},
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ids start at 1 again in each case, so the last case's index and log must be gone first;
    // its store was closed at the end of the loop body.
    std::filesystem::remove_all(m_dir / "LOG");
    std::filesystem::create_directory(m_dir / "LOG");
    std::vector<test::GeneratedArticle> articles;
    for (size_t i = 0; i < c.mails.size(); ++i) articles.push_back(MakeArticle(static_cast<uint32_t>(i + 1), c.mails[i]));
    MakeRoom(articles);
    auto store = OpenRoom();
    std::vector<uint8_t> result;
    CountingProgress progress;
    store->DetectDuplicates(result, progress);
    EXPECT_EQ(result, c.marked);
    EXPECT_EQ(progress.phases, (std::vector<int>{1, 2}));
  }
}

// The first half makes a pair that differs in kind but otherwise agrees; the second makes the same
// pair with both as MIME, so its two zeros come from the cancelling and not from the mails.
TEST_F(DuplicateDetectionTest, CancelEndsAtOnceAndNonMimeArticlesAreNeverMarked) {
  const Mail same{"me@example.com", "U1", "from x", "<m@x>", true};
  std::vector<test::GeneratedArticle> articles{MakeArticle(1, same), MakeArticle(2, same)};
  articles[1].record.kind = 0;  // the predecessor's plain-text kind
  MakeRoom(articles);
  auto store = OpenRoom();
  std::vector<uint8_t> result;
  CountingProgress progress;
  store->DetectDuplicates(result, progress);
  EXPECT_EQ(result, (std::vector<uint8_t>{0, 0}));

  // Release the room's files before their folder is deleted and written anew.
  store.reset();
  std::filesystem::remove_all(m_dir / "LOG");
  std::filesystem::create_directory(m_dir / "LOG");
  MakeRoom({MakeArticle(1, same), MakeArticle(2, same)});
  store = OpenRoom();
  CountingProgress cancelling;
  cancelling.cancelAfter = 0;
  store->DetectDuplicates(result, cancelling);
  EXPECT_EQ(result, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(cancelling.phases, (std::vector<int>{1}));
}

// Each method returns a number of its own, so the result of SearchInBlock tells which way the text
// went: 1 as UTF-16 text, 2 as bytes, 3 as a file, and 0 when nothing was searched. The strings
// are copies because a view need not outlive the block it came from.
class RecordingSearcher : public MailTextSearcher {
 public:
  int SearchFile(CXXFile&, uint64_t length, bool wide) override { return 3; }
  int SearchText(std::u16string_view text) override {
    wideText = text;
    return 1;
  }
  int SearchBytes(std::string_view bytes) override {
    byteText = bytes;
    return 2;
  }
  std::u16string wideText;
  std::string byteText;
};

TEST_F(DuplicateDetectionTest, SearchBlockOfAHeaderOnlyArticleHoldsOnlyItsHeader) {
  Mail headOnly{"me@example.com", "U1", "from x", "<m@x>", false};
  test::GeneratedArticle head = MakeArticle(1, headOnly);
  head.bytes += "a body line the server still keeps\r\n";  // stored, but not received as a whole mail
  test::GeneratedArticle whole = MakeArticle(2, {"me@example.com", "U2", "from x", "<n@x>", true});
  test::GeneratedArticle plain = MakeArticle(3, {"me@example.com", "U3", "from x", "<p@x>", true});
  // The kind alone sends this article down the byte path; it is otherwise built like the one
  // before it.
  plain.record.kind = 0;
  MakeRoom({head, whole, plain});
  auto store = OpenRoom();
  CXXFile log(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(store->OpenTextForRead(log));
  RecordingSearcher searcher;

  bool missed = false;
  std::unique_ptr<CAMBForSearch> block = store->MakeSearchBlock(*store->FindRecordById(1), log, nullptr, missed);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(missed);
  EXPECT_EQ(CMailArticleData::SearchInBlock(searcher, block.get()), 1);
  EXPECT_NE(searcher.wideText.find(u"Subject: same"), std::u16string::npos);
  EXPECT_NE(searcher.wideText.find(u"X-Other: 1"), std::u16string::npos);
  EXPECT_EQ(searcher.wideText.find(u"body line"), std::u16string::npos);

  // SearchText overwrites wideText, so what is found here is from this article and not from the
  // first.
  block = store->MakeSearchBlock(*store->FindRecordById(2), log, nullptr, missed);
  EXPECT_EQ(CMailArticleData::SearchInBlock(searcher, block.get()), 1);
  EXPECT_NE(searcher.wideText.find(u"the body"), std::u16string::npos);

  // Any other article is searched in its stored bytes after the internal lines.
  block = store->MakeSearchBlock(*store->FindRecordById(3), log, nullptr, missed);
  EXPECT_EQ(CMailArticleData::SearchInBlock(searcher, block.get()), 2);
  // "Received: " is ten characters; finding it at the front shows that My-Account, POP3-UIDL and
  // the blank line after them were left out.
  EXPECT_EQ(searcher.byteText.substr(0, 10), "Received: ");
  EXPECT_NE(searcher.byteText.find("the body\r\n"), std::string::npos);
  EXPECT_EQ(CMailArticleData::SearchInBlock(searcher, nullptr), 0);
}

}  // namespace
}  // namespace taruvo
