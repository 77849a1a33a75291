// The mark fixture of the store's tests.
#include "tests/store/MarkStoreFixture.h"

#include "store/registry/RoomRegistry.h"

namespace taruvo::test {

// Gives mark tests a store whose counters and published counts can be checked against each other.
// SetUp puts the fixture's registry, clock and beep in place of the installed ones and TearDown
// puts those back. StoreWith appends records, counting each one in, then sorts and publishes.
void MarkTestStore::Append(const MAILADDATA& record) {
  m_index.records.push_back(record);
  m_counters.CountRecord(record.flags, IsArticleNew(record));
}

void MarkStoreFixture::SetUp() {
  RoomFixture::SetUp();
  m_previousRegistry = SetRoomRegistry(&m_registry);
  m_previousClock = SetStoreClock(&m_clock);
  m_previousBeep = SetSystemBeep(&m_beep);
  m_previousClearNew = TimeClearNew();
  // Lies between the default timestamp of Record and the time of the fixed clock.
  SetTimeClearNew(1'650'000'000);
}

void MarkStoreFixture::TearDown() {
  SetTimeClearNew(m_previousClearNew);
  (void)SetSystemBeep(m_previousBeep);
  (void)SetStoreClock(m_previousClock);
  (void)SetRoomRegistry(m_previousRegistry);
}

std::unique_ptr<MarkTestStore> MarkStoreFixture::StoreWith(const std::vector<MAILADDATA>& records) {
  // Whatever an earlier store of the test saved is not this store's.
  std::filesystem::remove(IndexPath());
  std::filesystem::remove(LogPath());
  auto store = std::make_unique<MarkTestStore>();
  (void)store->Load(kKey, StoreText::kIndexFile);
  for (const MAILADDATA& record : records) store->Append(record);
  // Append adds at the end without regard to order, so the records are sorted once all are in.
  store->Resort();
  store->PublishCounts(false);
  return store;
}

void MarkStoreFixture::ExpectCountsExact(MarkTestStore& store) {
  // A copy, because the recount below overwrites the store's own counters.
  const MarkCounters kept = store.Counters();
  const CRoomInfo& room = Room();
  // The order has to match the slots of the room's counts.
  const std::array<uint32_t, kRoomCountSlots> published{
      static_cast<uint32_t>(store.GetRecordCount()), kept.newArticles, kept.unread, kept.searchHit,
      kept.savePlanned, kept.check, kept.spade, kept.heart, kept.club, kept.diamond};
  EXPECT_EQ(room.counts, published) << "the registry shows what the store counts";
  store.RecountMarks();
  EXPECT_EQ(kept, store.Counters()) << "the counters drifted from a recount";
}

MAILADDATA Record(uint32_t id, uint32_t flags, int64_t timestamp) {
  MAILADDATA record;
  record.id = id;
  record.flags = flags;
  record.timestamp = timestamp;
  record.timestamp2 = timestamp;
  return record;
}

}  // namespace taruvo::test
