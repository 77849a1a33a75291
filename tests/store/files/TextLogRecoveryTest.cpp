// A room whose index is lost or damaged is rebuilt from its text log, with
// the user told; logs that cannot be rebuilt are kept aside, never lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/outcome/Outcome.h"
#include "store/files/StatusLine.h"
#include "store/files/TextLogHead.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo::test {
namespace {

class TextLogRecoveryTest : public RoomFixture {
 protected:
  // What a rebuild can know of a record: everything its status line and the
  // log's layout carry. The rebuild also flags every record for thread work.
  static void ExpectRebuilt(const MAILADDATA& got, const MAILADDATA& want) {
    SCOPED_TRACE(want.id);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.date, want.date);
    EXPECT_EQ(got.timestamp, want.timestamp);
    EXPECT_EQ(got.timestamp2, want.timestamp2);
    EXPECT_EQ(got.number, want.number);
    EXPECT_EQ(got.flags & ~MailFlag::kThreadWork, want.flags & ~MailFlag::kChanged);
    EXPECT_NE(got.flags & MailFlag::kThreadWork, 0u);
    EXPECT_EQ(got.textOffset, want.textOffset);
    EXPECT_EQ(got.length, want.length);
    EXPECT_EQ(got.key, want.key);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.internalHeaderLength, want.internalHeaderLength);
  }

  static std::string IndexBytesOrNone(const std::filesystem::path& path) {
    return std::filesystem::exists(path) ? ReadFileBytes(path) : std::string("(none)");
  }

  // The rebuild's start is told with OK before anything is rebuilt (the
  // index is still the lost or damaged one then); its success comes after,
  // with the load's notices.
  void ExpectRebuiltRoom(const std::vector<MAILADDATA>& want) {
    const std::string before = IndexBytesOrNone(IndexPath());
    std::vector<std::string> indexWhenTold;
    m_prompt->OnAsk([&](const ScriptedPrompt::Asked&) { indexWhenTold.push_back(IndexBytesOrNone(IndexPath())); });
    auto store = OpenRoom();
    ASSERT_EQ(store->GetRecordCount(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ExpectRebuilt(*store->GetRecord(i), want[i]);
    const auto& asked = m_prompt->History();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, "message");
    EXPECT_EQ(asked[0].text, u"L0000001\r\n\r\n" + std::u16string(StoreResourceText(StoreText::kIndexLostRebuilding)));
    EXPECT_EQ(indexWhenTold, std::vector<std::string>{before});
    const auto messages = Reports(*store);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], StoreResourceText(StoreText::kRebuildSucceeded));
    // The rebuilt index was saved.
    EXPECT_TRUE(std::filesystem::exists(IndexPath()));
  }
};

TEST_F(TextLogRecoveryTest, LostIndexIsRebuiltWithMarks) {
  const std::vector<MAILADDATA> stored = MakeRoom(GenerateArticles(60));
  std::filesystem::remove(IndexPath());
  ExpectRebuiltRoom(stored);
  // Bodies that quote a status line were not split.
  auto store = OpenRoom();
  EXPECT_EQ(store->GetRecordCount(), 60u);
}

TEST_F(TextLogRecoveryTest, DamagedIndexGoesToTheRebuild) {
  const std::vector<MAILADDATA> stored = MakeRoom(GenerateArticles(3));
  const std::string index = ReadFileBytes(IndexPath());
  // Block boundaries: version, position, count, records, record CRC, order
  // count, order, order CRC, thread flag.
  const size_t records = 10 + 3 * 66;
  std::vector<std::pair<std::string, std::string>> damaged;
  for (const size_t cut : {size_t{0}, size_t{2}, size_t{6}, size_t{10}, records, records + 4, records + 6,
                           records + 18, records + 22}) {
    damaged.push_back({"cut at " + std::to_string(cut), index.substr(0, cut)});
  }
  // The version and the position (the first six bytes) are read as they
  // are; the last four bytes are the thread flag, which a room without
  // threads does not look at.
  for (size_t at = 6; at + 4 < index.size(); ++at) {
    std::string flipped = index;
    flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
    damaged.push_back({"flip at " + std::to_string(at), flipped});
  }
  damaged.push_back({"n = 0x7FFFFFFF", index.substr(0, 6) + std::string("\xFF\xFF\xFF\x7F", 4) + index.substr(10)});
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    ResetPrompt();
    WriteFileBytes(IndexPath(), bytes);
    ExpectRebuiltRoom(stored);
  }
}

TEST_F(TextLogRecoveryTest, IdsOutOfOrderCountAsDamage) {
  std::vector<GeneratedArticle> articles = GenerateArticles(2);
  std::swap(articles[0].record.id, articles[1].record.id);  // ids 2, 1
  std::vector<MAILADDATA> stored = MakeRoom(articles);
  std::sort(stored.begin(), stored.end(), [](const MAILADDATA& a, const MAILADDATA& b) { return a.id < b.id; });
  ExpectRebuiltRoom(stored);
}

TEST_F(TextLogRecoveryTest, EdgeCasesOfTheLog) {
  std::vector<GeneratedArticle> articles = GenerateArticles(4);
  const std::string head(kTextLogHead);
  auto piece = [](GeneratedArticle& a) {
    a.record.length = static_cast<uint32_t>(a.bytes.size());
    return StatusLineFor(a.record) + a.bytes;
  };
  struct Case {
    const char* name;
    std::function<std::string(std::vector<GeneratedArticle>&)> log;
    std::vector<uint32_t> ids;
  };
  const Case cases[] = {
      {"warning line before the head",
       [&](auto& a) { return std::string(kTextLogWarningLine) + "\r\n" + head + piece(a[0]) + piece(a[1]); },
       {1, 2}},
      {"duplicate ids: the later wins",
       [&](auto& a) {
         a[2].record.id = 1;
         return head + piece(a[0]) + piece(a[1]) + piece(a[2]);
       },
       {1, 2}},
      {"log ends mid-status-line",
       [&](auto& a) { return head + piece(a[0]) + piece(a[1]) + StatusLineFor(a[2].record).substr(0, 30); },
       {1, 2}},
      {"removed and empty articles are dropped",
       [&](auto& a) {
         a[0].record.flags |= MailFlag::kRemoved;
         a[1].bytes.clear();
         return head + piece(a[0]) + piece(a[1]) + piece(a[2]);
       },
       {3}},
      {"unsealed lines of an older log are found by scanning",
       [&](auto& a) {
         std::string log = head;
         for (int i = 0; i < 3; ++i) {
           std::string line = piece(a[i]);
           line.replace(kSealOffset, 22, 22, '!');
           log += line;
         }
         return log;
       },
       {1, 2, 3}},
      {"damage where a sealed article ends: the scan resumes",
       [&](auto& a) { return head + piece(a[0]) + "garbage\r\n" + piece(a[1]); }, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GeneratedArticle> copy = articles;
    WriteLog(c.log(copy));
    std::filesystem::remove(IndexPath());
    auto store = OpenRoom();
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < store->GetRecordCount(); ++i) ids.push_back(store->GetRecord(i)->id);
    EXPECT_EQ(ids, c.ids);
    if (std::string(c.name).starts_with("duplicate")) {
      EXPECT_EQ(store->FindRecordById(1)->key, copy[2].record.key);
    }
    if (std::string(c.name).starts_with("log ends")) {
      EXPECT_EQ(store->FindRecordById(2)->length, copy[1].bytes.size());
    }
    // Every kept article reads back as written.
    for (size_t i = 0; i < store->GetRecordCount(); ++i) {
      const MAILADDATA& r = *store->GetRecord(i);
      const auto it = std::find_if(copy.rbegin(), copy.rend(), [&](const auto& a) { return a.record.id == r.id; });
      EXPECT_EQ(ArticleBytes(*store, r), it->bytes) << r.id;
    }
    (void)store->Unload();
  }
}

TEST_F(TextLogRecoveryTest, ForgedStatusLineInABodyDoesNotSplitIt) {
  std::vector<GeneratedArticle> articles = GenerateArticles(2);
  // A mail carrying a whole sealed status line, whose seal even covers a
  // length that would end right at the next line.
  MAILADDATA forged;
  forged.id = 77;
  forged.length = 20;
  articles[0].bytes += StatusLineFor(forged) + "0123456789012345678\n";
  MakeRoom(articles);
  std::filesystem::remove(IndexPath());
  auto store = OpenRoom();
  ASSERT_EQ(store->GetRecordCount(), 2u);
  EXPECT_EQ(ArticleBytes(*store, *store->GetRecord(0)), articles[0].bytes);
  EXPECT_EQ(store->FindRecordById(77), nullptr);
}

TEST_F(TextLogRecoveryTest, LogThatCannotBeRebuiltIsKeptUnderAFreeOldName) {
  const std::string bLog = std::string("Y\x08" "B\r\n") + "text without status lines\r\n";
  struct Case {
    const char* name;
    int taken;  // OLD000.. that exist already
    std::string keptName;
  };
  const Case cases[] = {{"first", 0, "OLD000_L0000001.DAT"},
                        {"next free", 1, "OLD001_L0000001.DAT"},
                        {"all thousand taken", 1000, "OLD999_L0000001_1.DAT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "LOG")) std::filesystem::remove(entry);
    for (int n = 0; n < c.taken; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "OLD%03d_L0000001.DAT", n);
      WriteFileBytes(m_dir / "LOG" / name, "kept " + std::to_string(n));
    }
    WriteLog(bLog);
    WriteFileBytes(IndexPath(), "damaged");
    ResetPrompt();
    auto store = OpenRoom();
    EXPECT_EQ(store->GetRecordCount(), 0u);
    const std::filesystem::path kept = m_dir / "LOG" / c.keptName;
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
    // The rebuild's start was shown at once; its failure is kept.
    ASSERT_EQ(m_prompt->History().size(), 1u);
    const auto messages = Reports(*store);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], u"L0000001\r\n\r\n" + std::u16string(StoreResourceText(StoreText::kRebuildFailed)) +
                               u"\r\n\r\n" + kept.u16string());
    for (int n = 0; n < c.taken; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "OLD%03d_L0000001.DAT", n);
      EXPECT_EQ(ReadFileBytes(m_dir / "LOG" / name), "kept " + std::to_string(n));
    }
    std::filesystem::rename(kept, LogPath());
    EXPECT_EQ(ReadLog(), bLog);
  }
}

}  // namespace
}  // namespace taruvo::test
