// Threads of a real room: extracted from the text log when a threaded room's
// index has none, kept with the index, selected by thread and subtree, and
// followed through the removal of a parent.
#include <gtest/gtest.h>

#include "platform/outcome/Outcome.h"
#include "platform/archive/CArchive.h"
#include "store/files/IndexFile.h"
#include "store/files/RoomFacts.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

class ThreadingFacts final : public RoomFactsSource {
 public:
  RoomFacts Facts(uint32_t) override { return {u"スレッド", true}; }
};

class ThreadedRoomTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    m_previous = SetRoomFactsSource(&m_facts);
  }
  void TearDown() override { SetRoomFactsSource(m_previous); }

  static test::GeneratedArticle Article(uint32_t id, const std::string& messageId, const std::string& inReplyTo) {
    test::GeneratedArticle a;
    a.record.id = id;
    a.record.date = PackDate(id);
    a.record.timestamp = a.record.timestamp2 = 1700000000 + static_cast<int64_t>(id) * 60;
    a.record.number = id;
    a.record.flags = MailFlag::kContent | MailFlag::kDeletable;
    a.record.key = Crc32OfStringA(messageId);
    a.record.kind = MailKind::kMime;
    a.bytes = "My-Account: me@example.com\r\n\r\nMessage-ID: " + messageId + "\r\n";
    if (!inReplyTo.empty()) a.bytes += "In-Reply-To: " + inReplyTo + "\r\n";
    a.bytes += "Subject: s\r\n\r\nbody\r\n";
    return a;
  }
  static uint32_t PackDate(uint32_t id) { return (2024u << 21) | (5u << 17) | (1u << 12) | (10u << 6) | id; }

  std::vector<uint32_t> ThreadIds(const CMailArticleData& store) {
    std::vector<uint32_t> ids;
    for (const uint32_t r : store.Index().threadOrder) ids.push_back(store.Index().records[r].id);
    return ids;
  }
  static std::vector<uint32_t> Selected(CMailArticleData& store) {
    std::vector<uint32_t> ids;
    for (const MAILADDATA& r : store.Index().records) {
      if ((r.flags & MailFlag::kSelected) != 0) ids.push_back(r.id);
    }
    return ids;
  }

  ThreadingFacts m_facts;
  RoomFactsSource* m_previous = nullptr;
};

TEST_F(ThreadedRoomTest, ThreadsAreExtractedKeptSelectedAndFollowARemoval) {
  MakeRoom({Article(1, "<1@x>", ""), Article(2, "<2@x>", "<1@x>"), Article(3, "<3@x>", "<2@x>"),
            Article(4, "<4@x>", "<1@x>"), Article(5, "<5@x>", "")});
  {
    auto store = OpenRoom();
    ASSERT_TRUE(store->Threading());
    EXPECT_TRUE(store->IsThreadDataValid());
    EXPECT_EQ(ThreadIds(*store), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(store->Index().threadDepth, (std::vector<uint32_t>{0, 1, 2, 1, 0}));
    EXPECT_EQ(store->FindRecordById(3)->parentId, 2u);
    EXPECT_EQ(store->FindRecordById(5)->referenceDistance, 1);
    ASSERT_TRUE(store->Unload());
  }
  auto store = OpenRoom();
  ASSERT_TRUE(store->Index().hasThreadBlock);
  EXPECT_EQ(store->Index().threadDepth, (std::vector<uint32_t>{0, 1, 2, 1, 0}));

  store->SelectSubtree(2);
  EXPECT_EQ(Selected(*store), (std::vector<uint32_t>{2, 3}));
  store->SelectThread(3);
  EXPECT_EQ(Selected(*store), (std::vector<uint32_t>{1, 2, 3, 4}));
  store->SelectSubtree(77);  // not in the room: nothing changes
  EXPECT_EQ(Selected(*store), (std::vector<uint32_t>{1, 2, 3, 4}));

  // Removing 2 leaves 3 without a parent to find: a root, unresolved, flagged.
  store->FindRecordById(2)->flags |= MailFlag::kToBeRemoved;
  store->RemoveDeletedRecords(true, nullptr, false, true);
  const MAILADDATA* orphan = store->FindRecordById(3);
  EXPECT_EQ(orphan->parentId, 0u);
  EXPECT_EQ(orphan->referenceDistance, kUnresolvedReference);
  EXPECT_NE(orphan->flags & MailFlag::kThreadWork, 0u);
  EXPECT_EQ(store->FindRecordById(4)->flags & MailFlag::kThreadWork, 0u);
  EXPECT_EQ(ThreadIds(*store), (std::vector<uint32_t>{1, 4, 3, 5}));
  EXPECT_EQ(store->Index().threadDepth, (std::vector<uint32_t>{0, 1, 0, 0}));
}

// An index saved without its thread block gets the thread view built on
// load; the record order it was saved with is kept as it is.
TEST_F(ThreadedRoomTest, ThreadsBuiltOnLoadKeepTheSavedRecordOrder) {
  MakeRoom({Article(1, "<1@x>", ""), Article(2, "<2@x>", "<1@x>"), Article(3, "<3@x>", "")});
  const std::string image = test::ReadFileBytes(IndexPath());
  CArchive reader = CArchive::ForLoading(image);
  IndexContents index = LoadIndex(reader, false);
  index.order = {2, 0, 1};  // not the order a sort by time would give
  std::string flat;
  CArchive writer = CArchive::ForStoring(flat);
  StoreIndex(writer, index, false);
  test::WriteFileBytes(IndexPath(), flat);

  auto store = OpenRoom();
  EXPECT_EQ(store->Index().order, (std::vector<uint32_t>{2, 0, 1}));
  EXPECT_TRUE(store->IsThreadDataValid());
  EXPECT_EQ(store->FindRecordById(2)->parentId, 1u);
  EXPECT_TRUE(store->IsChanged());
}

}  // namespace
}  // namespace taruvo
