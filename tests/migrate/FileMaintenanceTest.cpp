// The file maintenance over a data folder: the moment of the new-article
// boundary, every option over rooms with deleted articles and a damaged
// cache, the aborts, and a crash at random moments of a whole run.
#include "migrate/FileMaintenance.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <random>
#include <string_view>

#include "foundation/files/CXXFile.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/KillPoints.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/RoomStoreOpen.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "store/services/StoreClock.h"
#include "tests/support/KillInChild.h"
#include "tests/support/TimeZoneScope.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

TEST(MaintenanceDateTest, RefusedAndAcceptedMoments) {
  // The dates are local times, so the zone is fixed for the test; the same clock reading elsewhere
  // would be another moment. Here 12:00 is 03:00 UTC.
  const test::TimeZoneScope tokyo("Asia/Tokyo");
  // 2024-03-01 12:00:00 in Tokyo.
  const int64_t now = 1709262000;
  struct Case {
    MaintenanceDate date;
    const char16_t* refusal;
  };
  // A date that does not exist is refused, not rolled over: 29 February 2023 would otherwise
  // become 1 March and pass as a past moment. 2024 is a leap year, so its 29 February is accepted.
  // The limit is inclusive: a moment equal to now passes, and one second later is in the future.
  const Case cases[] = {
      {{2024, 2, 31, 10, 0, 0}, kMaintenanceDateInvalid},
      {{2023, 2, 29, 10, 0, 0}, kMaintenanceDateInvalid},
      {{2024, 2, 29, 10, 60, 0}, kMaintenanceDateInvalid},
      {{2024, 2, 29, 10, 0, 60}, kMaintenanceDateInvalid},
      {{2024, 2, 29, 24, 0, 0}, kMaintenanceDateInvalid},
      {{1969, 12, 31, 0, 0, 0}, kMaintenanceDateInvalid},
      {{2024, 13, 1, 0, 0, 0}, kMaintenanceDateInvalid},
      {{0, 0, 0, -1, -1, -1}, kMaintenanceDateInvalid},
      {{2024, 3, 1, 12, 0, 1}, kMaintenanceDateInFuture},
      {{2024, 3, 1, 12, 0, 0}, nullptr},
      {{2024, 2, 29, 23, 59, 59}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day << " " << c.date.hour
                                    << ":" << c.date.minute << ":" << c.date.second);
    const MaintenanceDateCheck check = CheckMaintenanceDate(c.date, now);
    if (c.refusal == nullptr) {
      ASSERT_TRUE(check.moment.has_value());
      EXPECT_EQ(MaintenanceDateFromMoment(*check.moment).second, c.date.second);
    } else {
      EXPECT_FALSE(check.moment.has_value());
      EXPECT_EQ(check.refusal, c.refusal);
    }
  }
  // The date converts to exactly the moment it was written for, and the lines below take that
  // moment back to the same local date.
  EXPECT_EQ(*CheckMaintenanceDate({2024, 3, 1, 12, 0, 0}, now).moment, now);
  const MaintenanceDate start = MaintenanceDateFromMoment(now);
  EXPECT_EQ(start.year, 2024);
  EXPECT_EQ(start.month, 3);
  EXPECT_EQ(start.hour, 12);
}

class ScriptedScanProgress final : public RoomScanProgress {
 public:
  explicit ScriptedScanProgress(size_t abortOnRoom) : m_abortOnRoom(abortOnRoom) {}
  void SetRoom(std::u16string_view, size_t) override { ++m_rooms; }
  // Stays true once the chosen room is reached. With abortOnRoom at 1 it is false until the first
  // SetRoom call and true from then on.
  bool Aborted() override { return m_rooms >= m_abortOnRoom; }

 private:
  size_t m_abortOnRoom;
  size_t m_rooms = 0;
};

class ScriptedCacheProgress final : public CacheRebuildProgress {
 public:
  explicit ScriptedCacheProgress(size_t cancelOnRoom) : m_cancelOnRoom(cancelOnRoom) {}
  void SetPhase(Phase) override {}
  void SetRoomName(std::optional<std::u16string_view> name) override {
    // The test for a name comes first, so a call without one is not counted. Both phases name the
    // rooms, so with two rooms the third name is the first room of the creation.
    if (name && ++m_rooms >= m_cancelOnRoom) cancel = true;
  }

 private:
  size_t m_cancelOnRoom;
  size_t m_rooms = 0;
};

// More rooms than these runs name, so a script given this number does not stop them.
constexpr size_t kNever = 1000;

// Two rooms of nine articles each, of which three are deleted again after the caches were built,
// leaving dead space in log and cache; the first room's cache is also damaged. SetUp records the
// log sizes and a digest of each kept article, against which the tests compare after a run. The
// steps handed to the run note their names in m_calls, so that tests can check which were called
// and in what order.
class FileMaintenanceTest : public test::RoomFixture {
 protected:
  static constexpr const char* kKeys[] = {"LOG/L0000001.IDX", "LOG/L0000002.IDX"};

  void SetUp() override {
    RoomFixture::SetUp();
    m_previous = SetRoomRegistry(&m_registry);
    // A run moves this boundary through setTimeClearNew, and it outlives the fixture, so the old
    // value is put back in TearDown.
    m_previousClearNew = TimeClearNew();
    for (uint32_t id : {1u, 2u}) {
      const char* key = kKeys[id - 1];
      MakeRoom(test::GenerateArticles(9), key);
      {
        // The store lives only in this block, so it is gone before the log's size is taken below.
        CMailArticleData store;
        ASSERT_TRUE(store.Load(key, StoreText::kIndexFile));
        UnicodeCacheProgress progress;
        // The cache is built while all nine articles are still there. Built after the deletion, it
        // would hold no dead records to free.
        ASSERT_TRUE(UnicodeCacheMaintenance(store).RebuildUnicodeCache(true, progress));
        // Every third article deleted: dead space in the log and the cache.
        auto& records = store.Index().records;
        std::erase_if(records, [](const MAILADDATA& r) { return r.id % 3 == 0; });
        // The order list holds positions in the record list, which the deletion shifted. It is
        // written anew as 0 to 5 for the six records left; old entries could point past the end.
        store.Index().order.clear();
        for (uint32_t i = 0; i < records.size(); ++i) store.Index().order.push_back(i);
        // The records were edited directly in the index, so the store has to be told that there is
        // something to save.
        store.SetChanged();
        ASSERT_TRUE(store.SaveAndDropEmptyText());
        // Taken after the save and for the kept articles only, so a deleted article that came back
        // would have no digest and be noticed.
        for (const MAILADDATA& r : records) m_digests[{id, r.id}] = test::Sha256(ArticleBytes(store, r));
      }
      CRoomInfo* room = m_registry.GetRoom(id, true);
      room->name = id == 1 ? u"one" : u"two";
      m_rooms.push_back(room);
      m_logSizes.push_back(std::filesystem::file_size(Log(id)));
    }
    // The first room's cache is damaged where its first record lies.
    std::string cache = test::ReadFileBytes(Cache(1));
    // Overwrites bytes in place and leaves the file's length alone, so the damage shows in the
    // content and not in the size. The second bound keeps a shorter file from being overrun.
    for (size_t i = 0; i < 40 && i < cache.size(); ++i) cache[i] = static_cast<char>(0x5A);
    test::WriteFileBytes(Cache(1), cache);
  }
  void TearDown() override {
    SetTimeClearNew(m_previousClearNew);
    SetRoomRegistry(m_previous);
  }

  std::filesystem::path Log(uint32_t id) const { return m_dir / "LOG" / (id == 1 ? "L0000001.DAT" : "L0000002.DAT"); }
  std::filesystem::path Cache(uint32_t id) const {
    return m_dir / "LOG" / (id == 1 ? "L0000001.TARUVOUC" : "L0000002.TARUVOUC");
  }

  FileMaintenanceSteps Steps() {
    FileMaintenanceSteps steps;
    // Returns the list as it is when the run asks, so a test can change m_rooms first, as the one
    // without rooms does.
    steps.rooms = [this] { return m_rooms; };
    steps.tidyServerLists = [this] { m_calls.push_back("tidy"); };
    steps.setTimeClearNew = [this](int64_t seconds) {
      m_calls.push_back("clear-new");
      // Besides being noted, the boundary really moves, since tests check TimeClearNew and the
      // counts of new articles that follow from it.
      SetTimeClearNew(seconds);
    };
    steps.notifyMarksChanged = [this] { m_calls.push_back("notify"); };
    steps.clearCachePending = [this] { m_calls.push_back("cleared"); };
    return steps;
  }

  static FileMaintenanceChoice Everything() {
    FileMaintenanceChoice choice;
    choice.autoDelete = choice.freeSpace = choice.checkCache = choice.recreateCache = choice.markNewSince = true;
    choice.newSince = 1000;
    return choice;
  }

  // Both progress objects are made by factories when the run asks for them, so their room counts
  // start at zero in each phase and each run.
  FileMaintenanceResult Run(const FileMaintenanceChoice& choice, size_t abortScanOnRoom, size_t cancelCacheOnRoom) {
    return RunFileMaintenanceSteps(
        choice, Steps(), [&] { return std::make_unique<ScriptedScanProgress>(abortScanOnRoom); },
        [&] { return std::make_unique<ScriptedCacheProgress>(cancelCacheOnRoom); });
  }

  // What a fresh check of a room's cache finds missing or broken.
  static size_t CacheFaults(const char* key) {
    // Loads the index from disk and only checks, so it shows what the last run saved. The two
    // kinds of fault are added because the tests only ask whether there are any.
    CMailArticleData store;
    EXPECT_TRUE(store.Load(key, StoreText::kIndexFile));
    UnicodeCacheProgress progress;
    (void)UnicodeCacheMaintenance(store).CheckUnicodeCache(true, progress);
    return progress.withoutCache + progress.broken;
  }

  // Every kept mail reads back unchanged (status 0), counted in a process
  // that has loaded nothing yet.
  int VerifyInFreshProcess() {
    // The exit status tells what went wrong: 10 an index that does not load, 11 an article without
    // a digest, 12 changed bytes, 13 a wrong number of articles.
    return test::RunInChild([this] {
      for (uint32_t id : {1u, 2u}) {
        CMailArticleData store;
        if (!store.Load(kKeys[id - 1], StoreText::kIndexFile)) return 10;
        size_t seen = 0;
        for (size_t i = 0; i < store.GetRecordCount(); ++i) {
          const MAILADDATA& r = *store.GetRecord(i);
          const auto it = m_digests.find({id, r.id});
          if (it == m_digests.end()) return 11;
          // The comparison below also accepts the article with its last two bytes cut off. For an
          // article shorter than two bytes the subtraction wraps round and substr returns the
          // whole text, so the second digest equals the first and no range error arises.
          const std::string bytes = ArticleBytes(store, r);
          // Compaction may end an article lacking one with a line end.
          if (test::Sha256(bytes) != it->second && test::Sha256(bytes.substr(0, bytes.size() - 2)) != it->second) {
            return 12;
          }
          ++seen;
        }
        // The loop above sees only articles that are there. Comparing with the number of digests
        // for this room is what reveals a lost one.
        size_t expected = 0;
        for (const auto& [key, digest] : m_digests) expected += key.first == id;
        if (seen != expected) return 13;
      }
      return 0;
    });
  }

  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previous = nullptr;
  int64_t m_previousClearNew = 0;
  std::vector<CRoomInfo*> m_rooms;
  // Log sizes before any run, by position: room id 1 is at 0.
  std::vector<uintmax_t> m_logSizes;
  // Keyed by room id and article id, since both rooms use the same article ids. The value is the
  // digest of the article's bytes after SetUp's deletion.
  std::map<std::pair<uint32_t, uint32_t>, std::string> m_digests;
  std::vector<std::string> m_calls;
};

TEST_F(FileMaintenanceTest, EveryOptionShrinksTheLogsAndRebuildsTheCaches) {
  // Makes sure the damage is noticed before the run; otherwise finding no faults afterwards would
  // prove nothing.
  ASSERT_GT(CacheFaults(kKeys[0]), 0u);
  const FileMaintenanceResult result = Run(Everything(), kNever, kNever);
  EXPECT_TRUE(result.scanCompleted);
  EXPECT_TRUE(result.cacheCompleted);
  // The boundary moves before the rooms are scanned, the notice follows the scan, and the pending
  // mark is cleared last, once the caches are done.
  EXPECT_EQ(m_calls, (std::vector<std::string>{"clear-new", "tidy", "notify", "cleared"}));
  EXPECT_EQ(TimeClearNew(), 1000);
  for (uint32_t id : {1u, 2u}) EXPECT_LT(std::filesystem::file_size(Log(id)), m_logSizes[id - 1]) << id;
  for (const char* key : kKeys) EXPECT_EQ(CacheFaults(key), 0u) << key;
  EXPECT_EQ(m_rooms[0]->Count(RoomCount::Records), 6u);
  EXPECT_EQ(VerifyInFreshProcess(), 0);
}

// An aborted cache phase changes no pending mark: the next start runs the
// rebuild only when one was pending before.
TEST_F(FileMaintenanceTest, AnAbortedCachePhaseLeavesThePendingMarkAsItWas) {
  const FileMaintenanceResult result = Run(Everything(), kNever, 1);
  EXPECT_TRUE(result.scanCompleted);
  EXPECT_TRUE(result.cacheRan);
  EXPECT_FALSE(result.cacheCompleted);
  EXPECT_EQ(m_calls, (std::vector<std::string>{"clear-new", "tidy", "notify"}));
  // The cancel came at the first room named, so at least the damaged cache is still faulty. The
  // sum leaves open which room's faults remain.
  EXPECT_GT(CacheFaults(kKeys[0]) + CacheFaults(kKeys[1]), 0u);
  EXPECT_EQ(VerifyInFreshProcess(), 0);
}

TEST_F(FileMaintenanceTest, AnAbortedScanTidiesButNeitherNotifiesNorChecksCaches) {
  FileMaintenanceChoice choice = Everything();
  const FileMaintenanceResult result = Run(choice, 1, kNever);
  EXPECT_FALSE(result.scanCompleted);
  EXPECT_FALSE(result.cacheRan);
  // The boundary was set before the scan and stays set. The server lists are tidied even after an
  // abort, while the notice and the cache phase need a completed scan.
  EXPECT_EQ(m_calls, (std::vector<std::string>{"clear-new", "tidy"}));
  for (uint32_t id : {1u, 2u}) EXPECT_EQ(std::filesystem::file_size(Log(id)), m_logSizes[id - 1]) << id;
}

TEST_F(FileMaintenanceTest, AnAbortedScanLeavesTheLoadedRoomsCountedByTheNewBoundary) {
  // Nothing is new before the run; the run makes everything since 1970 new
  // and is stopped before its first room.
  SetTimeClearNew(int64_t{1} << 40);
  // The boundary above lies some 34,000 years after 1970, so nothing counts as new. The stored
  // counts are set to match, so any number found later comes from the run or from a load.
  for (CRoomInfo* room : m_rooms) room->counts[static_cast<size_t>(RoomCount::New)] = 0;
  // The handle keeps the second room loaded during the run, while the first stays unloaded. The
  // two expectations after the run depend on this difference.
  std::unique_ptr<CDemmandLoadHandle> shown = OpenRoomIndex(*m_rooms[1]);
  ASSERT_NE(shown, nullptr);
  FileMaintenanceChoice choice;
  choice.markNewSince = true;
  choice.newSince = 0;
  const FileMaintenanceResult result = Run(choice, 1, kNever);
  EXPECT_FALSE(result.scanCompleted);
  EXPECT_GT(m_rooms[1]->Count(RoomCount::New), 0u) << "the loaded room counts by the new boundary";
  EXPECT_EQ(m_rooms[0]->Count(RoomCount::New), 0u) << "a room not loaded counts when it loads";
  (void)shown->Release();
  // Loading the first room now counts its articles by the boundary the aborted run left behind.
  std::unique_ptr<CDemmandLoadHandle> later = OpenRoomIndex(*m_rooms[0]);
  ASSERT_NE(later, nullptr);
  EXPECT_GT(m_rooms[0]->Count(RoomCount::New), 0u);
  (void)later->Release();
}

TEST_F(FileMaintenanceTest, NoRoomsStillNotifiesAndLeavesThePendingMarkAlone) {
  m_rooms.clear();
  const FileMaintenanceResult result = Run(Everything(), kNever, kNever);
  EXPECT_TRUE(result.scanCompleted);
  EXPECT_FALSE(result.cacheRan);
  // A scan over no rooms counts as completed, so the notice is sent, but the server lists are not
  // tidied and the mark is not cleared.
  EXPECT_EQ(m_calls, (std::vector<std::string>{"clear-new", "notify"}));
}

TEST_F(FileMaintenanceTest, ARoomShownInAWindowKeepsItsArticlesButIsCompacted) {
  // Every deletable article of both rooms has expired, read or not.
  for (CRoomInfo* room : m_rooms) {
    // Makes the room follow the rule set here. Zero days for both limits lets articles of any age
    // expire, and unread ones are included.
    room->ownRule = 1;
    room->rule.titleOnlyDays = 0;
    room->rule.fullDays = 0;
    room->rule.includeUnread = 1;
  }
  FileMaintenanceChoice choice;
  choice.autoDelete = choice.freeSpace = true;
  FileMaintenanceSteps steps = Steps();
  // Only the first room is reported as shown; the second has the same rule and serves as the
  // comparison.
  steps.windowOpen = [](const CRoomInfo& room) { return room.id == 1; };
  (void)RunFileMaintenanceSteps(choice, steps, nullptr, nullptr);
  EXPECT_EQ(m_rooms[0]->Count(RoomCount::Records), 6u);
  EXPECT_LT(m_rooms[1]->Count(RoomCount::Records), 6u) << "the other room's expired articles go";
  // No article went, so what the log lost is the space of the three articles SetUp deleted.
  EXPECT_LT(std::filesystem::file_size(Log(1)), m_logSizes[0]);
}

TEST_F(FileMaintenanceTest, ARunAfterAKilledReCreationFreesTheCacheItLeftBehind) {
  // Killed while the first room's cache is written anew: its records are on
  // disk, but the index that would refer to them is not saved.
  const int status = test::RunInChild([this] {
    SetStoreKillPointHook([](const char* step) {
      // The hook is a plain function pointer and cannot capture, so the count is static. It lives
      // in the child and begins at zero there. The third of the room's six records is the last one
      // built.
      static int built = 0;
      if (std::string_view(step) == "cache-record-built" && ++built == 3) ::raise(SIGKILL);
    });
    (void)RunFileMaintenanceSteps(Everything(), Steps(), nullptr,
                                  [] { return std::make_unique<ScriptedCacheProgress>(kNever); });
    return 0;
  });
  // RunInChild gives a signal's number negated, so this tells a kill at the chosen step from a run
  // that ended on its own.
  ASSERT_EQ(status, -SIGKILL);
  ASSERT_GT(std::filesystem::file_size(Cache(1)), 0u) << "the killed run left records behind";
  // One carrying-on run that frees space, without writing every cache anew.
  FileMaintenanceChoice choice = Everything();
  // With re-creation on, the whole cache would be written anew and the leftovers would vanish
  // anyway. Off, the run itself has to notice and free them.
  choice.recreateCache = false;
  const FileMaintenanceResult result = Run(choice, kNever, kNever);
  ASSERT_TRUE(result.cacheCompleted);
  for (uint32_t id : {1u, 2u}) {
    CMailArticleData store;
    ASSERT_TRUE(store.Load(kKeys[id - 1], StoreText::kIndexFile));
    UnicodeCacheProgress progress;
    // Starts as the unwanted answer, so the expectation below holds only if the check really set
    // it to false.
    bool compactionUseful = true;
    uint64_t live = 0;
    (void)UnicodeCacheMaintenance(store).CheckUnicodeCache(true, progress, &compactionUseful, &live);
    EXPECT_EQ(progress.withoutCache + progress.broken, 0u) << id;
    EXPECT_FALSE(compactionUseful) << id;
    // Equal sizes mean no byte of the file belongs to a record that the index does not refer to.
    EXPECT_EQ(std::filesystem::file_size(Cache(id)), live) << "room " << id << " keeps only live records";
  }
  EXPECT_EQ(VerifyInFreshProcess(), 0);
}

TEST_F(FileMaintenanceTest, AKillAtRandomMomentsLosesNoMail) {
  // The run's store steps are counted once, then the run is killed at
  // random ones of them; after each, the mail is checked in a fresh
  // process and the next run starts from what the killed one left.
  const auto runOnce = [this](int killAt) {
    return test::RunInChild([this, killAt] {
      // A step of 0 chooses none, which is how the last run below gets to its end.
      test::ChooseKillStep(killAt);
      SetStoreKillPointHook(&test::KillAtChosenStep);
      const FileMaintenanceResult result = RunFileMaintenanceSteps(Everything(), Steps(), nullptr, [] {
        return std::make_unique<ScriptedCacheProgress>(kNever);
      });
      return result.scanCompleted && result.cacheCompleted ? 0 : 3;
    });
  };
  // Seeded differently on each run of the test, so the steps vary; the trace below names the one
  // in use when a check fails.
  std::mt19937 random(std::random_device{}());
  int killed = 0;
  for (int round = 0; round < 12; ++round) {
    // A number past the run's last step kills nothing. That round ends with status 0 and its mail
    // is checked all the same.
    const int killAt = std::uniform_int_distribution<int>(1, 60)(random);
    SCOPED_TRACE(testing::Message() << "round " << round << ", kill at step " << killAt);
    const int status = runOnce(killAt);
    // Status 3, a run that ended without completing both phases, fails here.
    ASSERT_TRUE(status == 0 || status == -SIGKILL) << status;
    killed += status == -SIGKILL;
    ASSERT_EQ(VerifyInFreshProcess(), 0);
  }
  // A run to the end after all of them leaves every cache sound.
  ASSERT_EQ(runOnce(0), 0);
  ASSERT_EQ(VerifyInFreshProcess(), 0);
  for (const char* key : kKeys) EXPECT_EQ(CacheFaults(key), 0u) << key;
  // If no round had been killed, the checks above would have shown nothing about crashes.
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace taruvo
