// Checking, rebuilding, discarding and compacting a room's Unicode cache.
#include <gtest/gtest.h>
#include <signal.h>

#include "codec/decode/CUnicodeCache.h"
#include "foundation/files/CFileMode.h"
#include "platform/outcome/Outcome.h"
#include "store/files/KillPoints.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "tests/support/KillInChild.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

// Runs rebuild, check, discard and compact on a real room in a temporary folder and compares two
// things that must agree: the cache file's bytes and the cacheOffset each record holds in the
// index. Most tests start from BuiltRoom, then damage the file or mark records, run one operation
// and look at its result code, its progress counts and the file. Offsets and CacheBytes take
// snapshots to show what moved or stayed, and ExpectReferencesSound reads the surviving references
// back. Some tests open the room a second time to see what reached the disk.
class UnicodeCacheMaintenanceTest : public test::RoomFixture {
 protected:
  // A room of ten MIME articles (the fourth one not MIME), caches built.
  std::unique_ptr<CMailArticleData> BuiltRoom() {
    auto articles = test::GenerateArticles(10);
    articles[3].record.kind = 0;
    MakeRoom(std::move(articles));
    auto store = OpenRoom();
    UnicodeCacheProgress progress;
    EXPECT_TRUE(UnicodeCacheMaintenance(*store).RebuildUnicodeCache(true, progress));
    // Ten articles less the one of kind 0. Later counts rest on this nine: nine broken, eight and
    // then one discarded, seven left after two are discarded.
    EXPECT_EQ(progress.created, 9u);
    return store;
  }
  std::filesystem::path CachePath() const { return m_dir / "LOG" / "L0000001.TARUVOUC"; }
  std::string CacheBytes() { return test::ReadFileBytes(CachePath()); }
  // Every reference reads back as a sound record.
  void ExpectReferencesSound(CMailArticleData& store) {
    CXXFile cache(65536);
    // ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(store.OpenUnicodeCacheForRead(cache));
    for (const MAILADDATA& record : store.Index().records) {
      if (record.cacheOffset == kNoCacheOffset) continue;
      CUnicodeCache read;
      EXPECT_TRUE(read.Read(cache, record.cacheOffset, true, record.key)) << record.id;
    }
  }
  // One entry per record, in record order, with kNoCacheOffset for those without a reference, so
  // two equal snapshots mean that each article kept its exact place in the file.
  std::vector<uint64_t> Offsets(CMailArticleData& store) {
    std::vector<uint64_t> offsets;
    for (const MAILADDATA& record : store.Index().records) offsets.push_back(record.cacheOffset);
    return offsets;
  }
};

TEST_F(UnicodeCacheMaintenanceTest, RebuildThenCheckCountsEveryKind) {
  auto store = BuiltRoom();
  EXPECT_EQ(store->Index().records[3].cacheOffset, kNoCacheOffset);  // not MIME: never cached
  ExpectReferencesSound(*store);
  UnicodeCacheProgress progress;
  // Starts at the opposite of the expected value, so the check must have written it for the test
  // to pass.
  bool useful = true;
  uint64_t live = 0;
  EXPECT_EQ(UnicodeCacheMaintenance(*store).CheckUnicodeCache(true, progress, &useful, &live),
            UnicodeCacheMaintenance::CacheCheckResult::Done);
  // The article that is not MIME counts as checked too, and it is not broken for lack of a record.
  EXPECT_EQ(progress.checked, 10u);
  EXPECT_EQ(progress.notMime, 1u);
  EXPECT_EQ(progress.broken, 0u);
  EXPECT_FALSE(useful);
  // Right after a full rebuild no byte is dead: the live bytes fill the file, and compacting would
  // free nothing.
  EXPECT_EQ(live, std::filesystem::file_size(CachePath()));
  // The references were saved with the index.
  auto again = OpenRoom();
  EXPECT_EQ(Offsets(*again), Offsets(*store));
}

TEST_F(UnicodeCacheMaintenanceTest, EachFailedRecordIsToldAtOnceAndTheRestGoOn) {
  auto articles = test::GenerateArticles(4);
  // The last two claim internal lines longer than the whole article.
  articles[2].record.internalHeaderLength = 60000;
  articles[3].record.internalHeaderLength = 60000;
  MakeRoom(std::move(articles));
  auto store = OpenRoom();
  UnicodeCacheProgress progress;
  std::vector<uint32_t> createdWhenTold;
  // Runs at each prompt and notes how far the run had come, which shows that failures are told one
  // by one and not gathered into a single message at the end.
  m_prompt->OnAsk([&](const test::ScriptedPrompt::Asked&) { createdWhenTold.push_back(progress.created); });
  EXPECT_TRUE(UnicodeCacheMaintenance(*store).RebuildUnicodeCache(true, progress));
  EXPECT_EQ(progress.created, 2u);
  EXPECT_EQ(Messages(), (std::vector<std::u16string>(2, u"Ｕキャッシュの作成に失敗しました。")));
  // Two entries, each 2: records 0 and 1 are created first, then records 2 and 3 fail in turn
  // without raising the count.
  EXPECT_EQ(createdWhenTold, (std::vector<uint32_t>(2, 2u)));
  EXPECT_TRUE(Reports(*store).empty()) << "nothing is left to show after the run";
  EXPECT_NE(store->Index().records[1].cacheOffset, kNoCacheOffset);
  EXPECT_EQ(store->Index().records[2].cacheOffset, kNoCacheOffset);
}

TEST_F(UnicodeCacheMaintenanceTest, RebuildOfTheSelectionLeavesTheOthers) {
  MakeRoom(test::GenerateArticles(6));
  auto store = OpenRoom();
  store->GetRecord(1)->flags |= MailFlag::kSelected;
  store->GetRecord(4)->flags |= MailFlag::kSelected;
  UnicodeCacheProgress progress;
  ASSERT_TRUE(UnicodeCacheMaintenance(*store).RebuildUnicodeCache(false, progress));
  EXPECT_EQ(progress.created, 2u);
  const std::vector<uint64_t> offsets = Offsets(*store);
  for (size_t i = 0; i < offsets.size(); ++i) EXPECT_EQ(offsets[i] != kNoCacheOffset, i == 1 || i == 4) << i;
  UnicodeCacheProgress second;
  ASSERT_TRUE(UnicodeCacheMaintenance(*store).RebuildUnicodeCache(false, second));  // both have a record already
  EXPECT_EQ(second.created, 0u);
  // Equal offsets show that the second run did not write the two records again at a new place.
  EXPECT_EQ(Offsets(*store), offsets);
}

TEST_F(UnicodeCacheMaintenanceTest, AllReferencesBrokenDeletesTheFile) {
  auto store = BuiltRoom();
  // The file keeps its size, so every offset still falls inside it and the references must fail on
  // content, not on length.
  test::WriteFileBytes(CachePath(), std::string(CacheBytes().size(), 'x'));
  UnicodeCacheProgress progress;
  EXPECT_EQ(UnicodeCacheMaintenance(*store).CheckUnicodeCache(true, progress),
            UnicodeCacheMaintenance::CacheCheckResult::Done);
  EXPECT_EQ(progress.broken, 9u);
  for (uint64_t offset : Offsets(*store)) EXPECT_EQ(offset, kNoCacheOffset);
  EXPECT_FALSE(std::filesystem::exists(CachePath()));
}

TEST_F(UnicodeCacheMaintenanceTest, UnopenableFileStopsTheCheckWithNothingDropped) {
  auto store = BuiltRoom();
  const std::vector<uint64_t> offsets = Offsets(*store);
  std::filesystem::rename(CachePath(), m_dir / "aside");
  std::filesystem::create_directory(CachePath());  // there, but no file to open
  UnicodeCacheProgress progress;
  // A directory under the cache's name exists but cannot be opened as a file. That has to stay
  // distinct from a missing file, because a passing obstacle must not cost the room its
  // references.
  EXPECT_EQ(UnicodeCacheMaintenance(*store).CheckUnicodeCache(true, progress),
            UnicodeCacheMaintenance::CacheCheckResult::Unopenable);
  EXPECT_EQ(progress.broken, 0u);
  EXPECT_EQ(Offsets(*store), offsets);
  // A file that is simply gone leaves nothing to keep: the references go.
  std::filesystem::remove(CachePath());
  EXPECT_EQ(UnicodeCacheMaintenance(*store).CheckUnicodeCache(true, progress),
            UnicodeCacheMaintenance::CacheCheckResult::Done);
  // The same progress object serves both checks; the first left broken at 0, so all nine come from
  // this one.
  EXPECT_EQ(progress.broken, 9u);
}

TEST_F(UnicodeCacheMaintenanceTest, CompactionCopiesLiveRecordsAndDropsDamagedOnes) {
  auto store = BuiltRoom();
  // Two articles share one record; one record is dead; the last is cut short.
  store->GetRecord(1)->cacheOffset = store->GetRecord(0)->cacheOffset;
  // The key is copied with the offset because a reference is read back against its article's key.
  // The record that article 1 had before is now referenced by nobody.
  store->GetRecord(1)->key = store->GetRecord(0)->key;
  store->GetRecord(5)->flags |= MailFlag::kSelected;
  EXPECT_EQ(UnicodeCacheMaintenance(*store).DiscardUnicodeCache(false), 1u);
  // Discarding one article's reference leaves the file in place, since others still use it; the
  // space is freed only by compaction.
  ASSERT_TRUE(std::filesystem::exists(CachePath()));
  const uint64_t lastAt = store->GetRecord(9)->cacheOffset;
  std::filesystem::resize_file(CachePath(), lastAt + 40);

  UnicodeCacheProgress check;
  bool useful = false;
  uint64_t live = 0;
  EXPECT_EQ(UnicodeCacheMaintenance(*store).CheckUnicodeCache(true, check, &useful, &live),
            UnicodeCacheMaintenance::CacheCheckResult::Done);
  EXPECT_EQ(check.broken, 1u);  // the cut record
  EXPECT_TRUE(useful);
  EXPECT_EQ(store->GetRecord(9)->cacheOffset, kNoCacheOffset);

  UnicodeCacheProgress progress;
  EXPECT_EQ(UnicodeCacheMaintenance(*store).CompactUnicodeCache(progress),
            UnicodeCacheMaintenance::CacheCompactResult::Done);
  // The check's live figure predicts the compacted size. Seven references survive (positions 0, 1,
  // 2, 4, 6, 7 and 8), and the record shared by 0 and 1 has to count twice because each gets its
  // own copy.
  EXPECT_EQ(std::filesystem::file_size(CachePath()), live);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "LOG" / "L0000001.TARUVOUC.$$$"));
  EXPECT_NE(store->GetRecord(0)->cacheOffset, store->GetRecord(1)->cacheOffset);  // a copy each
  ExpectReferencesSound(*store);
  // Compaction moves records, so the new offsets must be in the saved index as well; a fresh load
  // would otherwise point into the old layout.
  auto again = OpenRoom();
  EXPECT_EQ(Offsets(*again), Offsets(*store));
}

TEST_F(UnicodeCacheMaintenanceTest, CompactionDropsARecordThatNoLongerReads) {
  auto store = BuiltRoom();
  // Cut the file inside the last record without telling the store first.
  std::filesystem::resize_file(CachePath(), store->GetRecord(9)->cacheOffset + 40);
  UnicodeCacheProgress progress;
  // No check ran first, so compaction itself has to notice the cut record and drop its reference
  // instead of failing as a whole.
  EXPECT_EQ(UnicodeCacheMaintenance(*store).CompactUnicodeCache(progress),
            UnicodeCacheMaintenance::CacheCompactResult::Done);
  EXPECT_EQ(progress.dropped, 1u);
  EXPECT_EQ(store->GetRecord(9)->cacheOffset, kNoCacheOffset);
  ExpectReferencesSound(*store);
}

TEST_F(UnicodeCacheMaintenanceTest, CancelChangesNothing) {
  auto store = BuiltRoom();
  store->GetRecord(2)->flags |= MailFlag::kSelected;
  EXPECT_EQ(UnicodeCacheMaintenance(*store).DiscardUnicodeCache(false), 1u);  // some dead space to free
  const std::string bytes = CacheBytes();
  const std::vector<uint64_t> offsets = Offsets(*store);
  UnicodeCacheProgress progress;
  // Set before either call and never cleared, so both operations meet the request with the same
  // object.
  progress.cancel = true;
  EXPECT_EQ(UnicodeCacheMaintenance(*store).CompactUnicodeCache(progress),
            UnicodeCacheMaintenance::CacheCompactResult::Cancelled);
  EXPECT_EQ(UnicodeCacheMaintenance(*store).CheckUnicodeCache(true, progress),
            UnicodeCacheMaintenance::CacheCheckResult::Cancelled);
  EXPECT_EQ(CacheBytes(), bytes);
  EXPECT_EQ(Offsets(*store), offsets);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "LOG" / "L0000001.TARUVOUC.$$$"));
  EXPECT_TRUE(Reports(*store).empty());
}

TEST_F(UnicodeCacheMaintenanceTest, DiscardDeletesTheFileOnlyWhenNoArticleKeepsARecord) {
  auto store = BuiltRoom();
  // Leaves position 9 unselected. Nine articles are marked, but position 3 has no record, so eight
  // references are discarded.
  for (size_t i = 0; i + 1 < store->GetRecordCount(); ++i) store->GetRecord(i)->flags |= MailFlag::kSelected;
  EXPECT_EQ(UnicodeCacheMaintenance(*store).DiscardUnicodeCache(false), 8u);
  EXPECT_TRUE(std::filesystem::exists(CachePath()));  // the last article keeps its record
  store->GetRecord(9)->flags |= MailFlag::kSelected;
  // Only references that exist are counted: the earlier articles have none left, so the tenth
  // alone makes 1.
  EXPECT_EQ(UnicodeCacheMaintenance(*store).DiscardUnicodeCache(false), 1u);
  EXPECT_FALSE(std::filesystem::exists(CachePath()));
  // A store whose records have no cache compacts into an empty file.
  test::WriteFileBytes(CachePath(), "old dead records");
  UnicodeCacheProgress progress;
  EXPECT_EQ(UnicodeCacheMaintenance(*store).CompactUnicodeCache(progress),
            UnicodeCacheMaintenance::CacheCompactResult::Done);
  // With no reference to copy, compaction leaves an empty file and does not delete it, unlike a
  // discard of the last reference.
  EXPECT_EQ(std::filesystem::file_size(CachePath()), 0u);
  for (uint64_t offset : Offsets(*store)) EXPECT_EQ(offset, kNoCacheOffset);
}

TEST_F(UnicodeCacheMaintenanceTest, CompactionKilledAtEveryStepLeavesAUsableCache) {
  {
    auto store = BuiltRoom();
    // Discarding the first record shifts all the survivors when the file is compacted, so an old
    // index paired with a new cache, or the reverse, would show up as unreadable references.
    store->GetRecord(0)->flags |= MailFlag::kSelected;
    store->GetRecord(5)->flags |= MailFlag::kSelected;
    EXPECT_EQ(UnicodeCacheMaintenance(*store).DiscardUnicodeCache(false), 2u);  // dead space: every later record moves
  }
  // Taken once the store is closed. Every round of the loop starts again from these three files.
  const std::string cache = CacheBytes();
  const std::string log = test::ReadFileBytes(LogPath());
  const std::string index = test::ReadFileBytes(IndexPath());
  const std::filesystem::path temp = m_dir / "LOG" / "L0000001.TARUVOUC.$$$";
  int finishedAt = 0;
  // Each round kills one step later, until a run gets through with no kill; that run ends the
  // loop, and 100 is only a bound.
  for (int killAt = 1; killAt < 100 && finishedAt == 0; ++killAt) {
    SCOPED_TRACE(killAt);
    const int status = test::RunInChild([&] {
      test::ChooseKillStep(killAt);
      // Installed inside the child and before the room opens, so steps passed while loading count
      // too, and the parent's own load below is not killed.
      SetStoreKillPointHook(&test::KillAtChosenStep);
      auto store = OpenRoom();
      UnicodeCacheProgress progress;
      return UnicodeCacheMaintenance(*store).CompactUnicodeCache(progress) ==
                     UnicodeCacheMaintenance::CacheCompactResult::Done
                 ? 0
                 : 3;
    });
    if (status == 0) {
      finishedAt = killAt;
    } else {
      // A child that ends with 3 finished without a Done result; that is neither a kill nor a
      // success, so the test stops here.
      ASSERT_EQ(status, -SIGKILL);
    }
    {
      // The next load puts the old pair or the new one in place: all seven
      // references read back, none was lost.
      auto store = OpenRoom();
      EXPECT_TRUE(Reports(*store).empty());
      size_t references = 0;
      for (const uint64_t offset : Offsets(*store)) references += offset != kNoCacheOffset;
      // Nine built less two discarded.
      EXPECT_EQ(references, 7u);
      ExpectReferencesSound(*store);
      EXPECT_FALSE(std::filesystem::exists(temp));
      const uint64_t size = std::filesystem::file_size(CachePath());
      EXPECT_TRUE(size == cache.size() || size < cache.size());
      if (finishedAt != 0) {
        EXPECT_LT(size, cache.size());
      }
    }
    // Empties the folder first, so that a leftover of the killed run cannot reach the next round;
    // the store above is already closed by its scope.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "LOG")) std::filesystem::remove(entry);
    test::WriteFileBytes(LogPath(), log);
    test::WriteFileBytes(IndexPath(), index);
    test::WriteFileBytes(CachePath(), cache);
  }
  // The sync, the index's replacement and the rename each had their turn.
  EXPECT_GT(finishedAt, 6);
}

}  // namespace
}  // namespace taruvo
