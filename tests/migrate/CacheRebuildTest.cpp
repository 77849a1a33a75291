/*
 * Runs RebuildUnicodeCaches over two rooms of three articles that start without cache records, and
 * checks what the run reports as well as what it leaves on disk. The fixture builds the rooms and
 * installs its own registry; a recording progress object notes phases and room names and can ask
 * for a cancel at a chosen name. CachedArticles then loads the indexes anew, so a result held only
 * in memory would not count.
 */
#include "migrate/CacheRebuild.h"

#include <gtest/gtest.h>

#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

class RecordedCacheProgress final : public CacheRebuildProgress {
 public:
  void SetPhase(Phase phase) override { phases.push_back(phase); }
  void SetRoomName(std::optional<std::u16string_view> name) override {
    rooms.push_back(name ? std::u16string(*name) : u"(none)");
    // The count is of calls, so a report of no name counts as well. With cancelOnRoom at 1, the
    // cancel is raised while the first room is being named.
    if (cancelOnRoom && rooms.size() == *cancelOnRoom) cancel = true;
  }

  std::vector<Phase> phases;
  std::vector<std::u16string> rooms;
  std::optional<size_t> cancelOnRoom;
};

class CacheRebuildTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    // The registry is process-wide state and m_registry dies with the fixture, so the previous one
    // is kept and put back in TearDown.
    m_previous = SetRoomRegistry(&m_registry);
    // Articles with content, none with a cache record yet.
    for (const char* key : {"LOG/L0000001.IDX", "LOG/L0000002.IDX"}) {
      auto articles = test::GenerateArticles(3);
      for (test::GeneratedArticle& a : articles) {
        a.record.flags |= MailFlag::kContent;
        a.record.cacheOffset = kNoCacheOffset;
        a.bytes = "From: a@example.jp\r\nSubject: s\r\nMIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\nbody\r\n";
      }
      MakeRoom(std::move(articles), key);
    }
    // The ids match the numbers in the two index keys above, which ties each registry entry to its
    // files.
    for (uint32_t id : {1u, 2u}) {
      CRoomInfo* room = m_registry.GetRoom(id, true);
      room->name = id == 1 ? u"one" : u"two";
      m_rooms.push_back(room);
    }
  }
  void TearDown() override { SetRoomRegistry(m_previous); }

  size_t CachedArticles() {
    size_t cached = 0;
    for (const char* key : {"LOG/L0000001.IDX", "LOG/L0000002.IDX"}) {
      // A fresh store for each key reads the saved index, not the one the run worked on. An index
      // that fails to load adds whatever records the store then holds.
      CMailArticleData store;
      (void)store.Load(key, StoreText::kIndexFile);
      for (size_t i = 0; i < store.GetRecordCount(); ++i) cached += store.GetRecord(i)->cacheOffset != kNoCacheOffset;
    }
    return cached;
  }

  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previous = nullptr;
  std::vector<CRoomInfo*> m_rooms;
  RecordedCacheProgress m_progress;
};

TEST_F(CacheRebuildTest, MissingRecordsAreWrittenAfterTheCheck) {
  const RoomScanResult result = RebuildUnicodeCaches(m_rooms, {}, m_progress);
  EXPECT_TRUE(result.completed);
  EXPECT_EQ(m_progress.phases, (std::vector{CacheRebuildProgress::Phase::Checking, CacheRebuildProgress::Phase::Creating}));
  // The check names both rooms, the creation names both again, and a last call without a name ends
  // the list.
  EXPECT_EQ(m_progress.rooms, (std::vector<std::u16string>{u"one", u"two", u"one", u"two", u"(none)"}));
  EXPECT_EQ(m_progress.checked, 6u);
  EXPECT_EQ(m_progress.withoutCache, 6u);
  EXPECT_EQ(m_progress.created, 6u);
  EXPECT_EQ(CachedArticles(), 6u);

  // A second run finds nothing to do and shows only the check.
  RecordedCacheProgress again;
  EXPECT_TRUE(RebuildUnicodeCaches(m_rooms, {}, again).completed);
  EXPECT_EQ(again.phases, (std::vector{CacheRebuildProgress::Phase::Checking}));
  EXPECT_EQ(again.withoutCache, 0u);
}

TEST_F(CacheRebuildTest, AnUnreadableLogIsToldBeforeTheNextRoom) {
  // A folder where the first room's log should be: it cannot be read as one.
  const std::filesystem::path log = m_dir / "LOG" / "L0000001.DAT";
  std::filesystem::rename(log, m_dir / "L0000001.DAT");
  std::filesystem::create_directory(log);
  // Holds the number of names reported at the moment of each message. Three means both rooms were
  // named by the check and the first again by the creation, so the message came before the second
  // room's turn.
  std::vector<size_t> roomsWhenTold;
  m_prompt->OnAsk([&](const test::ScriptedPrompt::Asked&) { roomsWhenTold.push_back(m_progress.rooms.size()); });
  const RoomScanResult result = RebuildUnicodeCaches(m_rooms, {}, m_progress);
  EXPECT_TRUE(result.completed);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find(u"テキストファイルがオープンできません。"), std::u16string::npos);
  EXPECT_EQ(roomsWhenTold, (std::vector<size_t>{3})) << "told while the first room is rebuilt";
  std::filesystem::remove(log);
  std::filesystem::rename(m_dir / "L0000001.DAT", log);
  // One room's worth: the three articles of the room whose log stayed readable.
  EXPECT_EQ(CachedArticles(), 3u);
}

TEST_F(CacheRebuildTest, ACancelStopsBeforeTheNextRoomAndWritesNothing) {
  m_progress.cancelOnRoom = 1;
  const RoomScanResult result = RebuildUnicodeCaches(m_rooms, {}, m_progress);
  EXPECT_FALSE(result.completed);
  // The cancel came during the check, so the creating phase is never announced and no cache offset
  // reaches an index.
  EXPECT_EQ(m_progress.phases, (std::vector{CacheRebuildProgress::Phase::Checking}));
  EXPECT_EQ(CachedArticles(), 0u);
}

TEST_F(CacheRebuildTest, NoRoomsCompletesAtOnce) {
  int cleared = 0;
  CacheRebuildOptions options;
  // The callback stands for clearing the pending mark; counting its calls shows whether the run
  // would have cleared it.
  options.completedRun = [&cleared] { ++cleared; };
  EXPECT_TRUE(RebuildUnicodeCaches({}, options, m_progress).completed);
  EXPECT_TRUE(m_progress.phases.empty());
  EXPECT_EQ(cleared, 0) << "a run over no room leaves the pending mark alone";
}

// The pending mark of a broken-off phase is cleared by every run over rooms
// that ends (file maintenance, start-up, an import), never by an abort.
TEST_F(CacheRebuildTest, OnlyARunThatEndsClearsThePendingMark) {
  struct Case {
    const char* name;
    std::optional<size_t> cancelOnRoom;
    int cleared;
  };
  const Case kCases[] = {{"aborted", 1, 0}, {"run to its end", std::nullopt, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case has its own progress object, because a cancel raised by the first would otherwise
    // still be set for the second.
    RecordedCacheProgress progress;
    progress.cancelOnRoom = c.cancelOnRoom;
    int cleared = 0;
    CacheRebuildOptions options;
    options.completedRun = [&cleared] { ++cleared; };
    (void)RebuildUnicodeCaches(m_rooms, options, progress);
    EXPECT_EQ(cleared, c.cleared);
  }
}

}  // namespace
}  // namespace taruvo
