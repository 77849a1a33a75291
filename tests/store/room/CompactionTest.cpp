// Compaction of a room's text log: what it rewrites, and that a crash (a
// SIGKILL at every step) or a full disk never loses or tears a log.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/resource.h>

#include <map>

#include "platform/outcome/Outcome.h"
#include "store/files/KillPoints.h"
#include "store/room/LogCompaction.h"
#include "store/files/TextLogHead.h"
#include "store/services/SessionEnding.h"
#include "tests/support/KillInChild.h"
#include "tests/support/MemoryProgressSink.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo::test {
namespace {

std::string Sha256(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr), 1);
  return std::string(reinterpret_cast<char*>(digest), size);
}

class CompactionTest : public RoomFixture {
 protected:
  // Eleven articles of which 3, 6 and 9 were deleted from the index, and
  // article 2 without a final line end; each article's text grown by
  // bodyBytes of further lines.
  void MakeSparseRoom(size_t bodyBytes = 0, size_t count = 11) {
    std::vector<GeneratedArticle> articles = GenerateArticles(count);
    for (GeneratedArticle& article : articles) {
      for (size_t added = 0; added < bodyBytes; added += 64) article.bytes += std::string(62, 'b') + "\r\n";
    }
    articles[1].bytes.resize(articles[1].bytes.size() - 2);
    MakeRoom(articles);
    auto store = OpenRoom();
    auto& records = store->Index().records;
    std::erase_if(records, [](const MAILADDATA& r) { return r.id % 3 == 0; });
    store->Index().order.clear();
    for (uint32_t i = 0; i < records.size(); ++i) store->Index().order.push_back(i);
    store->SetChanged();
    ASSERT_TRUE(store->SaveAndDropEmptyText());
    for (const MAILADDATA& r : records) m_digests[r.id] = {r.length, Sha256(ArticleBytes(*store, r))};
    m_log = ReadFileBytes(LogPath());
    m_index = ReadFileBytes(IndexPath());
  }

  // The room opens with every kept article's bytes as before (a line end
  // may have been added after an article that lacked one).
  void ExpectRoomIntact() {
    auto store = OpenRoom();
    EXPECT_TRUE(Reports(*store).empty()) << "the room needed a rebuild";
    ASSERT_EQ(store->GetRecordCount(), m_digests.size());
    for (size_t i = 0; i < store->GetRecordCount(); ++i) {
      const MAILADDATA& r = *store->GetRecord(i);
      ASSERT_TRUE(m_digests.contains(r.id));
      const auto& [length, digest] = m_digests[r.id];
      const std::string bytes = ArticleBytes(*store, r);
      EXPECT_TRUE(r.length == length || (r.length == length + 2 && bytes.ends_with("\r\n"))) << r.id;
      EXPECT_EQ(Sha256(bytes.substr(0, length)), digest) << r.id;
    }
    const std::string log = ReadFileBytes(LogPath());
    EXPECT_TRUE(log == m_log || log.size() < m_log.size()) << "a log that is neither the old nor the new";
    for (const char* leftover : {"L0000001.$T$", "L0000001.$I$"}) {
      EXPECT_FALSE(std::filesystem::exists(m_dir / "LOG" / leftover)) << leftover;
    }
  }

  void RestoreRoom() {
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "LOG")) std::filesystem::remove(entry);
    WriteFileBytes(LogPath(), m_log);
    WriteFileBytes(IndexPath(), m_index);
  }

  // Compacts in a child process; prepare runs in the child first. The
  // child's exit status, or -signal when it was killed.
  int CompactInChild(const std::function<void()>& prepare) {
    return RunInChild([&] {
      prepare();
      auto store = OpenRoom();
      return LogCompaction(*store).Compact(false, true) == LogCompaction::CompactResult::Done ? 0 : 3;
    });
  }

  std::map<uint32_t, std::pair<uint32_t, std::string>> m_digests;
  std::string m_log;
  std::string m_index;
};

TEST_F(CompactionTest, FreesSpaceAndEndsEveryArticleWithALineEnd) {
  MakeSparseRoom();
  auto store = OpenRoom();
  EXPECT_EQ(LogCompaction(*store).Compact(true, true), LogCompaction::CompactResult::Done);
  EXPECT_LT(ReadFileBytes(LogPath()).size(), m_log.size());
  EXPECT_EQ(store->FindRecordById(2)->length, m_digests[2].first + 2);
  store.reset();
  ExpectRoomIntact();
  // The compacted log's status lines are current: it rebuilds to the same records.
  auto compacted = OpenRoom();
  const std::vector<MAILADDATA> records = compacted->Index().records;
  std::filesystem::remove(IndexPath());
  auto rebuilt = OpenRoom();
  ASSERT_EQ(rebuilt->GetRecordCount(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(rebuilt->GetRecord(i)->textOffset, records[i].textOffset);
    EXPECT_EQ(rebuilt->GetRecord(i)->length, records[i].length);
  }
}

// The count of copied articles goes up in steps of ten while they are
// copied.
TEST_F(CompactionTest, TheCopiedArticlesAreCountedInStepsOfTen) {
  MakeSparseRoom(0, 40);
  auto store = OpenRoom();
  const size_t articles = store->GetRecordCount();
  MemoryProgressSink sink;
  ProgressSink* previous = SetCurrentProgressSink(&sink);
  const LogCompaction::CompactResult result = LogCompaction(*store).Compact(true, true);
  (void)SetCurrentProgressSink(previous);
  ASSERT_EQ(result, LogCompaction::CompactResult::Done);
  // The counts of "<room> ファイルスペースの解放中(<count>)...", in order.
  constexpr std::u16string_view kCounting = u"ファイルスペースの解放中(";
  std::vector<int> counts;
  for (const std::u16string& text : sink.shown) {
    const size_t at = text.find(kCounting);
    if (at == std::u16string::npos || text.find(u"容量計算中") != std::u16string::npos) continue;
    int count = 0;
    for (size_t i = at + kCounting.size(); i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
      count = count * 10 + (text[i] - u'0');
    }
    counts.push_back(count);
  }
  ASSERT_EQ(articles, 27u);
  EXPECT_EQ(counts, (std::vector<int>{0, 10, 20}));
}

TEST_F(CompactionTest, ArticlesAcrossTheCopyBlocksComeThroughWhole) {
  // Articles of 300 KB: the log is copied in blocks of a megabyte, so
  // several articles, and the one without a line end, straddle two.
  MakeSparseRoom(300 * 1024);
  ASSERT_GT(m_log.size(), 3u << 20);
  auto store = OpenRoom();
  EXPECT_EQ(LogCompaction(*store).Compact(true, true), LogCompaction::CompactResult::Done);
  EXPECT_EQ(store->FindRecordById(2)->length, m_digests[2].first + 2);
  store.reset();
  ExpectRoomIntact();
}

TEST_F(CompactionTest, CompactLogReportsNothingToFree) {
  MakeRoom(GenerateArticles(3));
  auto store = OpenRoom();
  EXPECT_EQ(LogCompaction(*store).Compact(false, false), LogCompaction::CompactResult::NothingToDo);
  EXPECT_TRUE(Reports(*store).empty());
  EXPECT_EQ(LogCompaction(*store).Compact(true, true), LogCompaction::CompactResult::NothingToDo);
  EXPECT_EQ(Reports(*store), std::vector<std::u16string>{std::u16string(StoreResourceText(StoreText::kNoSpaceToFree))});
}

TEST_F(CompactionTest, NothingIsRewrittenWhileTheSessionEnds) {
  MakeSparseRoom();
  auto store = OpenRoom();
  SetSessionEnding(true);
  const LogCompaction::CompactResult ending = LogCompaction(*store).Compact(true, true);
  SetSessionEnding(false);
  EXPECT_EQ(ending, LogCompaction::CompactResult::Refused);
  EXPECT_TRUE(Reports(*store).empty());
  EXPECT_EQ(ReadFileBytes(LogPath()), m_log);
  EXPECT_EQ(ReadFileBytes(IndexPath()), m_index);
  // Once the session goes on, the same call frees the space.
  EXPECT_EQ(LogCompaction(*store).Compact(true, true), LogCompaction::CompactResult::Done);
  EXPECT_LT(ReadFileBytes(LogPath()).size(), m_log.size());
}

TEST_F(CompactionTest, OldHeadsAreRewrittenEvenWithNothingRemoved) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> change;
  };
  const Case cases[] = {
      {"warning line", [](const std::string& log) { return std::string(kTextLogWarningLine) + "\r\n" + log; }},
      {"B marker", [](const std::string& log) { return "Y\x08" "B" + log.substr(3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "LOG")) std::filesystem::remove(entry);
    const std::vector<MAILADDATA> stored = MakeRoom(GenerateArticles(3));
    std::vector<std::string> bytes;
    {
      auto store = OpenRoom();
      for (const MAILADDATA& r : stored) bytes.push_back(ArticleBytes(*store, r));
    }
    const std::string original = ReadLog();
    const std::string changed = c.change(original);
    WriteLog(changed);
    // The index's offsets follow the change of the head.
    auto store = OpenRoom();
    const int64_t shift = static_cast<int64_t>(changed.size()) - static_cast<int64_t>(original.size());
    for (size_t i = 0; i < store->GetRecordCount(); ++i) store->GetRecord(i)->textOffset += shift;
    EXPECT_EQ(LogCompaction(*store).Compact(false, false), LogCompaction::CompactResult::Done);
    const std::string log = ReadLog();
    EXPECT_TRUE(log.starts_with(kTextLogHead));
    for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(ArticleBytes(*store, *store->GetRecord(i)), bytes[i]);
  }
}

TEST_F(CompactionTest, KilledAtEveryStepLeavesTheOldOrTheNewLog) {
  MakeSparseRoom();
  int finishedAt = 0;
  for (int killAt = 1; killAt < 200 && finishedAt == 0; ++killAt) {
    SCOPED_TRACE(killAt);
    const int status = CompactInChild([killAt] {
      ChooseKillStep(killAt);
      SetStoreKillPointHook(&KillAtChosenStep);
    });
    if (status == 0) {
      finishedAt = killAt;
    } else {
      ASSERT_EQ(status, -SIGKILL);
    }
    ResetPrompt();
    ExpectRoomIntact();
    RestoreRoom();
  }
  // Every write, sync and rename had its turn.
  EXPECT_GT(finishedAt, 12);
}

TEST_F(CompactionTest, FullDiskLeavesTheOriginalUntouched) {
  MakeSparseRoom();
  for (const rlim_t limit : {rlim_t{100}, static_cast<rlim_t>(m_log.size() / 2)}) {
    SCOPED_TRACE(limit);
    const int status = CompactInChild([limit] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit cap{limit, limit};
      setrlimit(RLIMIT_FSIZE, &cap);
    });
    EXPECT_EQ(status, 3);
    EXPECT_EQ(ReadFileBytes(LogPath()), m_log);
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_index);
    ExpectRoomIntact();
  }
}

}  // namespace
}  // namespace taruvo::test
