// Marks set by hand and by the store's operations, the nine counters and
// their publication to the room registry.
#include <gtest/gtest.h>

#include <random>

#include "store/files/MarkCodes.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/RecordChanges.h"
#include "tests/store/MarkStoreFixture.h"

namespace taruvo {
namespace {

using test::MarkStoreFixture;
using test::Record;

// Checks that the mark counters stay right while marks, times and records change. StoreWith builds
// a store from given records, and the changes then go through SetMark, SetRecordFlag or
// RecordChanges, which adjust the counters by difference instead of counting anew.
// ExpectCountsExact compares them with a full recount, and Room() shows what reached the registry.
// Whether an article is new depends on its time and on the global clear-new time, so tests may
// move that time or the fixture's clock between steps. The last test mixes all these changes at
// random.
class ArticleMarksTest : public MarkStoreFixture {};

constexpr int64_t kOld = 1'600'000'000;  // before the fixture's clear-new time
// With kNeverNew off, a record stamped kNew counts as new and one stamped kOld does not, so a test
// can steer the new counter by time alone.
constexpr int64_t kNew = 1'660'000'000;  // after it

// Maps a mark code to its counter so that one table can cover all toggled codes. A code without a
// counter gives 0; the table test leaves its loop pass before asking for one of those.
uint32_t CounterOf(const MarkCounters& c, uint32_t code) {
  switch (code) {
    case MarkCode::kUnread: return c.unread;
    case MarkCode::kSavePlanned: return c.savePlanned;
    case MarkCode::kCheck: return c.check;
    case MarkCode::kSpade: return c.spade;
    case MarkCode::kHeart: return c.heart;
    case MarkCode::kClub: return c.club;
    case MarkCode::kDiamond: return c.diamond;
    case MarkCode::kSearchHit: return c.searchHit;
    case MarkCode::kNew: return c.newArticles;
    default: return 0;
  }
}

// Every mark code on a store of four records: the given record lacks the
// bit, the first listed record has it already, the second lacks it. A
// toggled code sets the bit on the two that lack it, then the second call
// (the given record now has the bit) clears it on all three listed ones.
TEST_F(ArticleMarksTest, EveryMarkCodeSetsThenClearsOrBeeps) {
  struct Case {
    const char* name;
    uint32_t code;
    // For save planned the meaning is turned round: the bit says deletable, and a record counts as
    // save planned while the bit is off.
    uint32_t bit;  // the flag bit the code stands for
    bool toggled;
  };
  constexpr Case kCases[] = {
      {"content", MarkCode::kContent, MailFlag::kContent, false},
      {"unread", MarkCode::kUnread, MailFlag::kUnread, true},
      {"new", MarkCode::kNew, MailFlag::kNeverNew, false},
      {"search hit", MarkCode::kSearchHit, MailFlag::kSearchHit, false},
      {"save planned (inverted 0x20)", MarkCode::kSavePlanned, MailFlag::kDeletable, true},
      {"check", MarkCode::kCheck, MailFlag::kCheck, true},
      {"spade", MarkCode::kSpade, MailFlag::kSpade, true},
      {"heart", MarkCode::kHeart, MailFlag::kHeart, true},
      {"club", MarkCode::kClub, MailFlag::kClub, true},
      {"diamond", MarkCode::kDiamond, MailFlag::kDiamond, true},
      {"current browse mode", MarkCode::kCurrentMode, 0, false},
      {"unknown", 1100, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto store = StoreWith({Record(1, 0, kNew), Record(2, c.bit, kNew), Record(3, 0, kOld), Record(4, 0, kOld)});
    // Clearing the changed bits and the store's own changed state first means that whatever is set
    // later was set by SetMark.
    for (size_t i = 0; i < store->GetRecordCount(); ++i) store->GetRecord(i)->flags &= ~MailFlag::kChanged;
    store->SetChanged(false);
    MAILADDATA* given = store->GetRecord(0);
    MAILADDATA* const list[] = {store->GetRecord(1), store->GetRecord(2)};
    const MarkCounters before = store->Counters();
    const int beepsBefore = m_beep.beeps;
    // The mail store handles the content mark itself (the download
    // reservation on the server list; without lists nothing happens).
    const bool refused =
        MarkCodeActionOf(c.code).kind == MarkCodeAction::Kind::Refused && c.code != MarkCode::kContent;

    // The given record alone decides the direction. It lacks the bit, so the call sets it on all
    // three, including the one that has it already. Toggling record by record would instead clear
    // that one.
    store->SetMark(c.code, given, list);
    if (!c.toggled) {
      EXPECT_EQ(m_beep.beeps, beepsBefore + (refused ? 1 : 0)) << "refused codes beep, unknown ones are silent";
      EXPECT_EQ(store->Counters(), before);
      EXPECT_FALSE(store->IsChanged());
      EXPECT_EQ(given->flags & MailFlag::kChanged, 0u);
      continue;
    }
    EXPECT_EQ(m_beep.beeps, beepsBefore);
    for (MAILADDATA* record : {given, list[0], list[1]}) EXPECT_NE(record->flags & c.bit, 0u) << record->id;
    EXPECT_EQ(store->GetRecord(3)->flags & c.bit, 0u) << "an unlisted record keeps its state";
    EXPECT_EQ(store->GetRecord(1)->flags & MailFlag::kChanged, 0u) << "a record already marked is not rewritten";
    EXPECT_NE(given->flags & MailFlag::kChanged, 0u);
    EXPECT_NE(list[1]->flags & MailFlag::kChanged, 0u);
    EXPECT_TRUE(store->IsChanged());
    // Setting 0x20 makes two more deletable: the save-planned count falls.
    const int32_t sign = c.code == MarkCode::kSavePlanned ? -1 : 1;
    // Three records get the mark but one had it before, so the counter moves by two. Check goes
    // from 1 to 3. Save planned starts at 3, the records without the bit, and falls to 1; the -2
    // wraps in unsigned arithmetic and still gives the right sum.
    EXPECT_EQ(CounterOf(store->Counters(), c.code), CounterOf(before, c.code) + sign * 2);
    ExpectCountsExact(*store);

    store->SetMark(c.code, given, list);
    for (MAILADDATA* record : {given, list[0], list[1]}) EXPECT_EQ(record->flags & c.bit, 0u) << record->id;
    // Measured from the start, not from the first call: check is down from 1 to 0, and save
    // planned is up from 3 to 4 because no record is deletable any more.
    EXPECT_EQ(CounterOf(store->Counters(), c.code), CounterOf(before, c.code) - sign * 1);
    ExpectCountsExact(*store);
  }
}

TEST_F(ArticleMarksTest, SavePlannedMarkOnADeletableRecordRaisesTheCount) {
  auto store = StoreWith({Record(1, MailFlag::kDeletable), Record(2, MailFlag::kDeletable)});
  EXPECT_EQ(store->Counters().savePlanned, 0u);
  // An empty list is fine: the given record is changed on its own.
  store->SetMark(MarkCode::kSavePlanned, store->GetRecord(0), {});
  EXPECT_EQ(store->GetRecord(0)->flags & MailFlag::kDeletable, 0u) << "the article became save planned";
  EXPECT_EQ(store->Counters().savePlanned, 1u);
  // SetMark passes the new count on to the room itself; no PublishCounts call is needed here.
  EXPECT_EQ(Room().Count(RoomCount::SavePlanned), 1u);
}

TEST_F(ArticleMarksTest, CountsArePublishedToTheRoomWithTheSearchFlag) {
  auto store = StoreWith({Record(1, MailFlag::kSearchHit | MailFlag::kUnread, kNew), Record(2, MailFlag::kCheck)});
  (void)TakeRoomsChanged();
  // The argument asks for the search count to be marked valid as well. That happens here, with one
  // hit; the second call below finds none and leaves searchValid at the 0 set by hand.
  store->PublishCounts(true);
  EXPECT_TRUE(TakeRoomsChanged()) << "the control center hears of it at the next idle pass";
  EXPECT_EQ(Room().searchValid, 1u);
  EXPECT_EQ(Room().GetMarkCount(300), 1u);
  EXPECT_EQ(Room().GetMarkCount(100), 1u);
  EXPECT_EQ(Room().GetMarkCount(200), 1u);
  EXPECT_EQ(Room().GetMarkCount(600), 1u);
  EXPECT_EQ(Room().Count(RoomCount::Records), 2u);
  // Neither record carries kDeletable, so both count as save planned although nobody marked them.
  EXPECT_EQ(Room().Count(RoomCount::SavePlanned), 2u);
  // A search that found nothing leaves the search count marked as it was.
  Room().searchValid = 0;
  RecordChanges(*store).ClearMarks(MailFlag::kSearchHit);
  store->PublishCounts(true);
  EXPECT_EQ(Room().searchValid, 0u);
  EXPECT_EQ(Room().Count(RoomCount::SearchHits), 0u);
}

TEST_F(ArticleMarksTest, ChangeRecordFlagsFollowsEveryBitAndTheNewMark) {
  auto store = StoreWith({Record(1, MailFlag::kUnread, kNew), Record(2, MailFlag::kDeletable, kNew),
                          Record(3, MailFlag::kCheck, kOld)});
  // The first two records are new by their time. The third is stamped kOld and stays out of the
  // count whatever its flags are.
  ASSERT_EQ(store->Counters().newArticles, 2u);
  MAILADDATA* all[] = {store->GetRecord(0), store->GetRecord(1), store->GetRecord(2)};
  // Never-new on: the new counter follows (it did not in older versions).
  RecordChanges(*store).ChangeRecordFlags(all, MailFlag::kNeverNew | MailFlag::kSpade, MailFlag::kUnread,
                                          MailFlag::kDeletable, false);
  EXPECT_EQ(store->Counters().newArticles, 0u);
  EXPECT_EQ(store->Counters().spade, 3u);
  EXPECT_EQ(store->Counters().unread, 0u);
  ExpectCountsExact(*store);
  // And off again: new again.
  RecordChanges(*store).ChangeRecordFlags(all, 0, MailFlag::kNeverNew, 0, false);
  // Taking kNeverNew away lets the time decide again, so the count returns to two and not to
  // three.
  EXPECT_EQ(store->Counters().newArticles, 2u);
  ExpectCountsExact(*store);
}

TEST_F(ArticleMarksTest, MakeNotNewStampsJustBeforeTheClearNewTime) {
  auto store = StoreWith({Record(1, 0, kNew), Record(2, 0, kOld)});
  MAILADDATA* first[] = {store->GetRecord(0)};
  // The bit is cleared so that the check below proves that changing the time alone marks the
  // record for writing.
  store->GetRecord(0)->flags &= ~MailFlag::kChanged;
  // No flags are passed; the last argument alone makes the record not new, by moving its time
  // back.
  RecordChanges(*store).ChangeRecordFlags(first, 0, 0, 0, true);
  EXPECT_EQ(store->GetRecord(0)->timestamp, TimeClearNew() - 1);
  EXPECT_NE(store->GetRecord(0)->flags & MailFlag::kChanged, 0u);
  EXPECT_EQ(store->Counters().newArticles, 0u);
  ExpectCountsExact(*store);
  // A clock behind the clear-new time: the article takes the clock's time.
  auto again = StoreWith({Record(1, 0, kNew)});
  // The stamp is the earlier of the clock and one second before the clear-new time. With the clock
  // 100 seconds behind, the article gets the clock's time and so is not dated in the future.
  m_clock.now = TimeClearNew() - 100;
  RecordChanges(*again).MakeAllNotNew();
  EXPECT_EQ(again->GetRecord(0)->timestamp, TimeClearNew() - 100);
  EXPECT_EQ(again->Counters().newArticles, 0u);
  ExpectCountsExact(*again);
}

// A clear-new time set back (the clock was wrong) makes old articles new
// before the next recount: the stale counter stays at 0, it never wraps.
TEST_F(ArticleMarksTest, StaleNewCounterNeverWraps) {
  auto store = StoreWith({Record(1, 0, kOld)});
  ASSERT_EQ(store->Counters().newArticles, 0u);
  // The record is new from here on, but the counter still says 0 since nothing has recounted.
  // Turning kNeverNew on then takes one away from 0, which unguarded unsigned arithmetic would
  // turn into 4,294,967,295.
  SetTimeClearNew(kOld - 10);
  (void)store->SetRecordFlag(*store->GetRecord(0), MailFlag::kNeverNew, true);
  EXPECT_EQ(store->Counters().newArticles, 0u);
  EXPECT_EQ(Room().Count(RoomCount::New), 0u);
  (void)store->SetRecordFlag(*store->GetRecord(0), MailFlag::kNeverNew, false);
  // Turning the flag off adds one, and as the record really is new now, the counter is exact
  // again.
  EXPECT_EQ(store->Counters().newArticles, 1u);
  ExpectCountsExact(*store);
}

TEST_F(ArticleMarksTest, ClearingMarksOverTheWholeStore) {
  auto store = StoreWith({Record(1, MailFlag::kCheck | MailFlag::kHeart), Record(2, MailFlag::kDeletable),
                          Record(3, MailFlag::kCheck)});
  // Both bits are cleared in one call: record 1 loses check and heart, record 3 its check, and
  // each counter falls by the records that had its bit.
  RecordChanges(*store).ClearMarks(MailFlag::kCheck | MailFlag::kHeart);
  EXPECT_EQ(store->Counters().check, 0u);
  EXPECT_EQ(store->Counters().heart, 0u);
  EXPECT_EQ(store->GetRecord(1)->flags & MailFlag::kChanged, 0u) << "a record without those marks is not touched";
  ExpectCountsExact(*store);
  RecordChanges(*store).ClearSavePlanned();
  EXPECT_EQ(store->Counters().savePlanned, 0u);
  // Ending save planned means setting kDeletable, so record 2, which had it from the start, keeps
  // it and the other two gain it.
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(store->GetRecord(i)->flags & MailFlag::kDeletable, 0u);
  ExpectCountsExact(*store);
}

TEST_F(ArticleMarksTest, MarkRecordsInIdList) {
  auto store = StoreWith({Record(1, MailFlag::kClub), Record(5, 0), Record(7, MailFlag::kClub), Record(9, 0)});
  // Out of order on purpose, and 3 belongs to no record. It must be passed over without throwing
  // off the match for 5 and 9.
  std::vector<uint32_t> ids{9, 3, 5};
  // The marks are made to mirror the list: 5 and 9 gain the club, while 1 and 7 lose it because
  // they are not listed.
  RecordChanges(*store).MarkRecordsInIdList(ids, MailFlag::kClub);
  EXPECT_EQ(ids, (std::vector<uint32_t>{3, 5, 9})) << "the caller's list is sorted in place";
  const uint32_t expected[] = {0, MailFlag::kClub, 0, MailFlag::kClub};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(store->GetRecord(i)->flags & MailFlag::kClub, expected[i]) << i;
  // Record 5 has just gained the club and still is not flagged as changed, unlike a record marked
  // through SetMark.
  EXPECT_EQ(store->GetRecord(1)->flags & MailFlag::kChanged, 0u);
}

TEST(CopyKeptMarksTest, SelectionAlwaysAndOnlyThePreservedMarks) {
  const uint32_t source = MailFlag::kSelected | MailFlag::kCheck | MailFlag::kSpade | MailFlag::kUnread;
  const uint32_t target = MailFlag::kHeart | MailFlag::kContent;
  // With no marks to preserve, the target keeps its own and takes over the selection alone.
  EXPECT_EQ(RecordChanges::CopyKeptMarks(target, source, 0), target | MailFlag::kSelected);
  // A preserved mark is copied in both states, so an absent one is removed from the target.
  // Content lies outside the mask and stays; the source's spade lies outside it too and is not
  // brought over.
  EXPECT_EQ(RecordChanges::CopyKeptMarks(target, source, MailFlag::kCheck | MailFlag::kHeart | MailFlag::kUnread),
            MailFlag::kContent | MailFlag::kSelected | MailFlag::kCheck)
      << "the heart goes (the source lacks it), unread is never copied";
}

// Thousands of random mark changes, appends, removals and expiries: after
// every step the counters equal a fresh recount and the registry shows them.
TEST_F(ArticleMarksTest, CountersNeverDrift) {
  // A fixed seed gives the same numbers on each run, so a failing step can be replayed with the
  // same build. The remainder is used because the results of the standard distributions differ
  // between libraries.
  std::mt19937 random(20261214);
  // n must not be 0, as the remainder would be undefined; callers pass a fixed size or first check
  // that the store has records.
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  std::vector<MAILADDATA> records;
  uint32_t nextId = 1;
  const uint32_t kBits[] = {MailFlag::kContent, MailFlag::kCheck,   MailFlag::kSearchHit, MailFlag::kDeletable,
                            MailFlag::kUnread,  MailFlag::kNeverNew, MailFlag::kSpade,    MailFlag::kHeart,
                            MailFlag::kClub,    MailFlag::kDiamond,  MailFlag::kSelected};
  auto randomFlags = [&] {
    uint32_t flags = 0;
    for (const uint32_t bit : kBits) flags |= pick(2) ? bit : 0;
    return flags;
  };
  // The range runs from 1.60 to just under 1.72 billion seconds, on both sides of the clear-new
  // time, so old and new articles are mixed.
  auto randomTime = [&] { return kOld + static_cast<int64_t>(pick(120'000'000)); };
  // nextId ends at 61, and the append step goes on from there, so ids stay unique and rising
  // through the whole run.
  for (; nextId <= 60; ++nextId) records.push_back(Record(nextId, randomFlags(), randomTime()));
  auto store = StoreWith(records);
  // Gives ApplyAutoDelete limits of 400 and 900 days to work with as the clock moves on.
  Room().rule.titleOnlyDays = 400;
  Room().rule.fullDays = 900;
  Room().ownRule = 1;
  const uint32_t kCodes[] = {1000, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000, 100, 7};
  // Up to five records, and the same one may be drawn twice; a repeated record must not be counted
  // twice. The list is built anew for the step that uses it, because appending or removing records
  // can leave older pointers dangling.
  auto randomList = [&] {
    std::vector<MAILADDATA*> list;
    for (uint32_t k = pick(6); k > 0 && store->GetRecordCount() > 0; --k) {
      list.push_back(store->GetRecord(pick(static_cast<uint32_t>(store->GetRecordCount()))));
    }
    return list;
  };
  for (int step = 0; step < 4000; ++step) {
    const uint32_t n = static_cast<uint32_t>(store->GetRecordCount());
    const uint32_t op = pick(10);
    SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
    // On an empty store the operations that need a record match no branch, since the last one asks
    // for n > 0 too. The step then changes nothing and is still checked.
    if (op <= 2 && n > 0) {
      const std::vector<MAILADDATA*> list = randomList();
      store->SetMark(kCodes[pick(std::size(kCodes))], store->GetRecord(pick(n)), list);
    } else if (op == 3 && n > 0) {
      (void)store->SetRecordFlag(*store->GetRecord(pick(n)), kBits[pick(std::size(kBits))], pick(2) == 1);
    } else if (op == 4) {
      const std::vector<MAILADDATA*> list = randomList();
      // The extra mask is below 0x1000, so it keeps the changes to the low twelve bits and thins
      // them out.
      RecordChanges(*store).ChangeRecordFlags(list, randomFlags() & pick(0x1000), randomFlags() & pick(0x1000),
                                              randomFlags() & pick(0x1000), pick(2) == 1);
    } else if (op == 5) {
      // One to four records are added as a batch, then sorted in and published once, so that the
      // registry is up to date for the check that ends the step.
      for (uint32_t k = pick(4) + 1; k > 0; --k) store->Append(Record(nextId++, randomFlags(), randomTime()));
      store->Resort();
      store->PublishCounts(false);
    } else if (op == 6 && n > 0) {
      // Records are just marked at first and removed together afterwards, so n stays a valid bound
      // through the loop. Drawing one twice does no harm.
      for (uint32_t k = pick(3) + 1; k > 0; --k) store->GetRecord(pick(n))->flags |= MailFlag::kToBeRemoved;
      store->RemoveDeletedRecords(true, nullptr, false, false);
    } else if (op == 7) {
      // The clock moves on by 0 to 29 days and is not set back, so over the run more and more
      // articles pass the limits.
      m_clock.now += pick(30) * 86'400;
      store->ApplyAutoDelete();
    } else if (op == 8) {
      const uint32_t which = pick(3);
      if (which == 0) RecordChanges(*store).ClearMarks(kBits[pick(std::size(kBits))]);
      if (which == 1) RecordChanges(*store).ClearSavePlanned();
      if (which == 2) RecordChanges(*store).MakeAllNotNew();
    } else if (n > 0) {
      const std::vector<MAILADDATA*> list = randomList();
      // Hour and minute only, so that every result is a real time.
      EXPECT_TRUE(RecordChanges(*store).SetRecordTimes(list, -1, -1, -1, static_cast<int>(pick(24)),
                                                       static_cast<int>(pick(60)), -1, static_cast<int>(pick(2))));
    }
    // Checking after each step, and not once at the end, catches two errors that would cancel each
    // other out.
    ExpectCountsExact(*store);
    // Once the counters are off, later steps would most likely report the same error again; the
    // trace names the step and operation that caused it.
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace taruvo
