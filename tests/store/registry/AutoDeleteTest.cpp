// Auto-delete by the room's rule with a clock the test sets, the current
// position across a removal, the save rule of new articles, and record
// times set from local dates (leap days, daylight saving).
#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <optional>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "store/registry/AutoDeleteRule.h"
#include "store/room/RecordChanges.h"
#include "store/services/BrowseHistoryRemoval.h"
#include "tests/support/store/RecordingStoreServices.h"
#include "tests/store/MarkStoreFixture.h"
#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

using test::MarkStoreFixture;
using test::MarkTestStore;
using test::Record;

constexpr int64_t kDay = 86'400;
constexpr uint32_t kDeletable = MailFlag::kDeletable;

class AutoDeleteTest : public MarkStoreFixture {
 protected:
  void SetUp() override {
    MarkStoreFixture::SetUp();
    m_previousHistory = SetBrowseHistoryRemoval(&m_history);
  }
  void TearDown() override {
    (void)SetBrowseHistoryRemoval(m_previousHistory);
    MarkStoreFixture::TearDown();
  }
  void UseRoomRule(std::u16string_view text) {
    ParseAutoDelete(Room().rule, text);
    Room().ownRule = 1;
  }
  static std::vector<uint32_t> Ids(MarkTestStore& store) {
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) ids.push_back(store.GetRecord(i)->id);
    return ids;
  }

  test::RecordingBrowseHistoryRemoval m_history;

 private:
  BrowseHistoryRemoval* m_previousHistory = nullptr;
};

TEST_F(AutoDeleteTest, RuleExampleRemovesOnlyOldDeletableReadTitleOnlyArticles) {
  UseRoomRule(u"0 0 7 -1 0 0 0 1");
  const int64_t now = m_clock.now;
  auto store = StoreWith({
      Record(1, kDeletable, now - 8 * kDay),                              // title only, read, old: goes
      Record(2, kDeletable | MailFlag::kContent, now - 100 * kDay),       // full articles are kept forever
      Record(3, kDeletable | MailFlag::kUnread, now - 8 * kDay),          // unread: kept (include unread 0)
      Record(4, 0, now - 100 * kDay),                                     // save planned: kept
      Record(5, kDeletable, now - 7 * kDay),                              // exactly seven days: kept
      Record(6, kDeletable, now - 7 * kDay - 1),                          // a second more: goes
  });
  ASSERT_TRUE(store->MarkExpired());
  const bool flagged[] = {true, false, false, false, false, true};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ((store->GetRecord(i)->flags & MailFlag::kToBeRemoved) != 0, flagged[i]) << "record " << i + 1;
  }
  store->ApplyAutoDelete();
  EXPECT_EQ(Ids(*store), (std::vector<uint32_t>{2, 3, 4, 5}));
  ExpectCountsExact(*store);
  ASSERT_EQ(m_history.requests.size(), 1u) << "removed articles leave the browse history";
  EXPECT_EQ(m_history.requests[0].roomId, 1u);
  EXPECT_EQ(m_history.requests[0].ids, (std::vector<uint32_t>{1, 6}));
  EXPECT_TRUE(std::filesystem::exists(IndexPath())) << "the removal is saved at once";

  // Including unread articles takes record 3 as well.
  UseRoomRule(u"0 0 7 -1 0 0 1 1");
  store->ApplyAutoDelete();
  EXPECT_EQ(Ids(*store), (std::vector<uint32_t>{2, 4, 5}));
  ExpectCountsExact(*store);
}

TEST_F(AutoDeleteTest, RuleWithBothDaysNegativeTouchesNothing) {
  auto store = StoreWith({Record(1, kDeletable | MailFlag::kToBeRemoved, 0), Record(2, kDeletable, 0)});
  EXPECT_FALSE(store->MarkExpired()) << "the common rule keeps everything";
  EXPECT_NE(store->GetRecord(0)->flags & MailFlag::kToBeRemoved, 0u) << "flags already there stay";
  store->ApplyAutoDelete();
  EXPECT_EQ(store->GetRecordCount(), 2u);
  EXPECT_TRUE(m_history.requests.empty());
  // A rule that applies clears stale flags on the articles it keeps.
  m_registry.commonRule.titleOnlyDays = 30;
  store->GetRecord(1)->flags &= ~kDeletable;
  EXPECT_TRUE(store->MarkExpired());
  EXPECT_EQ(store->GetRecord(1)->flags & MailFlag::kToBeRemoved, 0u);
}

// The current position stays on its article when it survives, moves to the
// next survivor in display order when it goes, else to the previous one.
TEST_F(AutoDeleteTest, CurrentPositionMovesToTheNearestSurvivor) {
  struct Case {
    const char* name;
    std::vector<bool> old;  // per record 1..5: expired
    uint32_t position;      // row before
    uint32_t expected;      // row after
    std::optional<uint32_t> expectedId;
  };
  const Case kCases[] = {
      {"stays on a survivor", {true, false, false, true, false}, 2, 1, 3},
      {"next survivor", {false, true, true, false, false}, 1, 1, 4},
      {"previous when none follows", {false, false, true, true, true}, 3, 1, 2},
      {"none left", {true, true, true, true, true}, 2, 0, std::nullopt},
  };
  UseRoomRule(u"1 1 10 10 0 0 1 1");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<MAILADDATA> records;
    for (uint32_t id = 1; id <= 5; ++id) {
      records.push_back(Record(id, kDeletable, c.old[id - 1] ? m_clock.now - 20 * kDay : m_clock.now));
      records.back().timestamp2 = 1'500'000'000 + id;  // rows in id order
    }
    auto store = StoreWith(records);
    store->Index().position = c.position;
    store->ApplyAutoDelete();
    EXPECT_EQ(store->Index().position, c.expected);
    std::vector<uint32_t> order;
    store->GetDisplayOrder(store->Index().viewMode, order);
    if (c.expectedId) {
      ASSERT_LT(c.expected, order.size());
      EXPECT_EQ(store->GetRecord(order[c.expected])->id, *c.expectedId);
    }
    ExpectCountsExact(*store);
  }
}

// Removing the rows at and after the current position never leaves a
// position beyond the records in the saved index, which would read as damage.
TEST_F(AutoDeleteTest, RemovalSavesAnIndexThatLoadsAgain) {
  auto store = StoreWith({Record(1, kDeletable), Record(2, kDeletable), Record(3, kDeletable)});
  {
    CXXFile log(CTArticleData::kTextBlockSize);
    ASSERT_TRUE(log.Open(store->GetTextFilePath(), CFileMode::modeCreate | CFileMode::modeReadWrite, true));
    for (size_t i = 0; i < 3; ++i) store->AppendArticle(log, *store->GetRecord(i), "Subject: x\r\n\r\nbody\r\n");
    log.Close();
  }
  store->Index().position = 2;
  store->GetRecord(1)->flags |= MailFlag::kToBeRemoved;
  store->GetRecord(2)->flags |= MailFlag::kToBeRemoved;
  store->RemoveDeletedRecords(true, nullptr, true, false);
  ResetPrompt();
  auto again = OpenRoom();
  EXPECT_TRUE(Reports(*again).empty()) << "no rebuild was needed";
  ASSERT_EQ(again->GetRecordCount(), 1u);
  EXPECT_EQ(again->GetRecord(0)->id, 1u);
}

TEST_F(AutoDeleteTest, FindShownNearOutsideOrAllFlagged) {
  auto store = StoreWith({Record(1, MailFlag::kToBeRemoved), Record(2, MailFlag::kToBeRemoved)});
  const uint32_t order[] = {0, 1};
  uint32_t position = 1;
  EXPECT_FALSE(store->FindShownNear(order, position));
  EXPECT_EQ(position, 0u);
  position = 5;
  EXPECT_FALSE(store->FindShownNear(order, position));
  EXPECT_EQ(position, 0u);
}

// Days are whole multiples of 86,400 seconds: a change of daylight saving
// inside the keep time neither shortens nor lengthens it.
TEST_F(AutoDeleteTest, KeepTimeAcrossADaylightSavingChange) {
  test::TimeZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  UseRoomRule(u"1 1 7 7 0 0 1 1");
  const int64_t stamp = 1'711'623'600;  // 2024-03-28 12:00 CET; the clocks go forward on the 31st
  auto store = StoreWith({Record(1, kDeletable, stamp)});
  m_clock.now = stamp + 7 * kDay;
  EXPECT_FALSE(store->MarkExpired());
  m_clock.now = stamp + 7 * kDay + 1;
  EXPECT_TRUE(store->MarkExpired());
}

TEST_F(AutoDeleteTest, SaveRuleOfNewArticles) {
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t titleOnlyMarking, fullMarking;
    bool deletable;
  };
  constexpr Case kCases[] = {
      {"title only, save planned", kDeletable, 0, 1, false},
      {"title only, deletable", 0, 1, 0, true},
      {"full, save planned", MailFlag::kContent | kDeletable, 1, 0, false},
      {"full, deletable", MailFlag::kContent, 0, 1, true},
  };
  auto store = StoreWith({});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AutoDeleteRule rule;
    rule.newTitleOnlyMarking = c.titleOnlyMarking;
    rule.newFullMarking = c.fullMarking;
    MAILADDATA record = Record(1, c.flags);
    EXPECT_EQ((store->ApplySaveRule(rule, record) & kDeletable) != 0, c.deletable);
    EXPECT_EQ(record.flags & MailFlag::kContent, c.flags & MailFlag::kContent);
  }
}

struct LocalDate {
  int year, month, day, hour, minute, second;
  bool operator==(const LocalDate&) const = default;
};

LocalDate LocalOf(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// Dates the month does not have become the first of the next month, by the
// Gregorian rule (2100 is no leap year, 2000 is).
TEST_F(AutoDeleteTest, RecordTimesFollowTheGregorianCalendar) {
  test::TimeZoneScope zone("Asia/Tokyo");
  struct Case {
    const char* name;
    int year, month, day;
    LocalDate expected;
  };
  constexpr Case kCases[] = {
      {"leap day 2024", 2024, 2, 29, {2024, 2, 29, 10, 20, 30}},
      {"no leap day in 2023", 2023, 2, 29, {2023, 3, 1, 10, 20, 30}},
      {"no leap day in 2100", 2100, 2, 29, {2100, 3, 1, 10, 20, 30}},
      {"leap day 2000", 2000, 2, 29, {2000, 2, 29, 10, 20, 30}},
      {"April 31st", 2024, 4, 31, {2024, 5, 1, 10, 20, 30}},
      {"past December", 2024, 12, 32, {2025, 1, 1, 10, 20, 30}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto store = StoreWith({Record(1, 0)});
    MAILADDATA* records[] = {store->GetRecord(0)};
    ASSERT_TRUE(RecordChanges(*store).SetRecordTimes(records, c.year, c.month, c.day, 10, 20, 30, 0));
    EXPECT_EQ(LocalOf(store->GetRecord(0)->timestamp), c.expected);
    EXPECT_EQ(store->GetRecord(0)->timestamp2, 1'600'000'000) << "only the chosen timestamp";
  }
}

TEST_F(AutoDeleteTest, RecordTimesKeepGivenComponentsAndCrossDaylightSaving) {
  test::TimeZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  auto store = StoreWith({Record(1, 0, 1'711'623'600), Record(2, 0, 1'711'623'600)});
  MAILADDATA* first[] = {store->GetRecord(0)};
  // Month and day change: 2024-03-28 12:00 CET becomes 2024-04-02 12:00 CEST.
  ASSERT_TRUE(RecordChanges(*store).SetRecordTimes(first, -1, 4, 2, -1, -1, -1, 0));
  EXPECT_EQ(LocalOf(store->GetRecord(0)->timestamp), (LocalDate{2024, 4, 2, 12, 0, 0}));
  // 02:30 on the night the clocks go forward does not exist: the zone's
  // rules place it an hour later, 01:30 UTC.
  MAILADDATA* second[] = {store->GetRecord(1)};
  ASSERT_TRUE(RecordChanges(*store).SetRecordTimes(second, 2024, 3, 31, 2, 30, 0, 1));
  EXPECT_EQ(store->GetRecord(1)->timestamp2, 1'711'848'600);
  // 02:30 on the night they go back exists twice; either reading is a real time.
  ASSERT_TRUE(RecordChanges(*store).SetRecordTimes(second, 2024, 10, 27, 2, 30, 0, 1));
  EXPECT_TRUE(store->GetRecord(1)->timestamp2 == 1'729'989'000 || store->GetRecord(1)->timestamp2 == 1'729'992'600);
}

// One record whose time cannot be used fails the whole call, and no record
// changes (older versions kept the records done before the failure).
TEST_F(AutoDeleteTest, RecordTimesAreAllOrNothing) {
  auto store = StoreWith({Record(1, 0, 1'600'000'000), Record(2, 0, std::numeric_limits<int64_t>::max())});
  for (size_t i = 0; i < 2; ++i) store->GetRecord(i)->flags &= ~MailFlag::kChanged;
  store->SetChanged(false);
  MAILADDATA* both[] = {store->GetRecord(0), store->GetRecord(1)};
  EXPECT_FALSE(RecordChanges(*store).SetRecordTimes(both, -1, 6, 1, -1, -1, -1, 0))
      << "the second record's year is unusable";
  EXPECT_EQ(store->GetRecord(0)->timestamp, 1'600'000'000);
  EXPECT_EQ(store->GetRecord(0)->flags & MailFlag::kChanged, 0u);
  EXPECT_FALSE(store->IsChanged());
  struct Bad {
    const char* name;
    int year, month, day, hour, minute, second;
  };
  constexpr Bad kBad[] = {{"month 13", 2024, 13, 1, 0, 0, 0},
                          {"hour 24", 2024, 1, 1, 24, 0, 0},
                          {"minute 60", 2024, 1, 1, 0, 60, 0},
                          {"leap second", 2024, 1, 1, 0, 0, 60},
                          {"before 1970", 1969, 6, 1, 0, 0, 0}};
  MAILADDATA* first[] = {store->GetRecord(0)};
  for (const Bad& b : kBad) {
    SCOPED_TRACE(b.name);
    EXPECT_FALSE(RecordChanges(*store).SetRecordTimes(first, b.year, b.month, b.day, b.hour, b.minute, b.second, 0));
    EXPECT_EQ(store->GetRecord(0)->timestamp, 1'600'000'000);
  }
}

}  // namespace
}  // namespace taruvo
