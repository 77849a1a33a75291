// Parent extraction and the thread view over fixture rooms held in memory:
// reference chains, late parents, duplicate Message-IDs, old dates, user
// parents, cycles, deep chains, collision storms, and incremental runs
// against full ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CXXMemFile.h"
#include "store/room/CArticleNumberConverter.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ThreadExtraction.h"
#include "store/room/ThreadOrder.h"
#include "tests/store/Crc32Forge.h"

namespace taruvo {
namespace {

struct Mail {
  std::string messageId;
  std::vector<std::string> references;
  std::vector<std::string> inReplyTo;
  bool readable = true;
};

// The headers of a fixture room, by article id; counts what is read.
class FixtureHeaders final : public ThreadHeaderSource {
 public:
  bool ReadReferences(const MAILADDATA& record, std::vector<std::string>& ids) override {
    ++referenceReads;
    const auto it = mails.find(record.id);
    if (it == mails.end() || !it->second.readable) return false;
    ids = it->second.references.empty() ? it->second.inReplyTo : it->second.references;
    return true;
  }
  bool ReadMessageId(const MAILADDATA& record, std::string& messageId) override {
    ++idReads;
    const auto it = mails.find(record.id);
    if (it == mails.end() || !it->second.readable || it->second.messageId.empty()) return false;
    messageId = it->second.messageId;
    return true;
  }

  std::map<uint32_t, Mail> mails;
  size_t referenceReads = 0;
  size_t idReads = 0;
};

uint32_t Day(int year, int month, int day, int hour = 12) { return PackDateTime(year, month, day, hour, 0); }

class Room {
 public:
  // Appends an article (ids ascend), flagged for thread work, parent unknown.
  MAILADDATA& Add(uint32_t id, Mail mail, uint32_t date, int64_t timestamp2 = 0) {
    MAILADDATA record;
    record.id = id;
    record.date = date;
    record.timestamp2 = timestamp2 != 0 ? timestamp2 : static_cast<int64_t>(id) * 100;
    record.number = id;
    record.kind = MailKind::kMime;
    record.flags = MailFlag::kThreadWork;
    record.key = mail.messageId.empty() ? 0 : Crc32OfStringA(mail.messageId);
    record.referenceDistance = kUnresolvedReference;
    headers.mails[id] = std::move(mail);
    records.push_back(record);
    return records.back();
  }
  MAILADDATA& Get(uint32_t id) {
    return *std::find_if(records.begin(), records.end(), [&](const MAILADDATA& r) { return r.id == id; });
  }
  void ClearWork() {
    for (MAILADDATA& r : records) r.flags &= ~MailFlag::kThreadWork;
  }
  void Extract(bool incremental, LargeBlockPool* memory = nullptr) {
    ExtractThreadParents(records, headers, incremental, {}, memory);
  }
  std::vector<uint32_t> DisplayOrder() const {
    std::vector<uint32_t> order(records.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return CompareRecordOrder(records[a], records[b]) < 0; });
    return order;
  }
  ThreadView View() {
    ThreadView view;
    BuildThreadView(records, DisplayOrder(), view);
    return view;
  }
  // The thread view as "id/depth" entries.
  std::vector<std::string> Shape() {
    const ThreadView view = View();
    std::vector<std::string> shape;
    for (size_t pos = 0; pos < view.threadOrder.size(); ++pos) {
      shape.push_back(std::to_string(records[view.threadOrder[pos]].id) + "/" +
                      std::to_string(view.threadDepth[pos]));
    }
    return shape;
  }

  std::vector<MAILADDATA> records;
  FixtureHeaders headers;
};

Mail Id(std::string id, std::vector<std::string> references = {}) {
  return Mail{std::move(id), std::move(references), {}, true};
}

TEST(ThreadExtractionTest, NearestReferenceWinsAndALateParentTakesOver) {
  Room room;
  const uint32_t when = Day(2024, 5, 1);
  room.Add(1, Id("<a@x>"), when);
  room.Add(3, Id("<child@x>", {"<a@x>", "<b@x>", "<c@x>"}), when);
  room.Extract(false);
  EXPECT_EQ(room.Get(3).parentId, 1u);
  EXPECT_EQ(room.Get(3).referenceDistance, 3);

  // c arrives later; the incremental step flags the child again.
  room.ClearWork();
  room.Add(4, Id("<c@x>"), when);
  room.Extract(true);
  EXPECT_EQ(room.Get(3).parentId, 4u);
  EXPECT_EQ(room.Get(3).referenceDistance, 1);
  EXPECT_NE(room.Get(3).flags & MailFlag::kThreadWork, 0u);

  // With c as parent at distance 1, farther references are not tried: a
  // run that no longer finds c keeps the parent only when c is found, so a
  // new b alone does not move the child (nothing flags it).
  room.ClearWork();
  room.Add(5, Id("<b@x>"), when);
  room.Extract(true);
  EXPECT_EQ(room.Get(3).parentId, 4u);
  EXPECT_EQ(room.Get(3).flags & MailFlag::kThreadWork, 0u);

  // A mail without reference headers: parent 0, distance 1, never searched again.
  room.Add(6, Id("<plain@x>"), when);
  room.Extract(false);
  EXPECT_EQ(room.Get(6).parentId, 0u);
  EXPECT_EQ(room.Get(6).referenceDistance, 1);
  room.headers.mails[6].references = {"<a@x>"};
  room.Extract(false);
  EXPECT_EQ(room.Get(6).parentId, 0u);

  // In-Reply-To counts only without References.
  Mail reply = Id("<r@x>");
  reply.inReplyTo = {"<a@x>"};
  room.Add(7, reply, when);
  room.Extract(false);
  EXPECT_EQ(room.Get(7).parentId, 1u);
  EXPECT_EQ(room.Get(7).referenceDistance, 1);
}

TEST(ThreadExtractionTest, LatestCopyWithinOneWeekIsTheParent) {
  Room room;
  const uint32_t child = Day(2024, 5, 10);
  room.Add(1, Id("<p@x>"), Day(2024, 5, 1), 1000);    // old copy
  room.Add(2, Id("<p@x>"), Day(2024, 5, 16), 3000);   // latest stamp, 6 days after the child
  room.Add(3, Id("<p@x>"), Day(2024, 5, 18), 4000);   // later still but 8 days after: skipped
  room.Add(4, Id("<p@x>"), Day(2024, 5, 2), 2000);
  room.Add(9, Id("<c@x>", {"<p@x>"}), child);
  room.Extract(false);
  EXPECT_EQ(room.Get(9).parentId, 2u);
  // Without the copy inside the week, the next latest stamp.
  room.Get(2).date = Day(2024, 5, 30);
  room.Get(9).flags |= MailFlag::kThreadWork;
  room.Extract(false);
  EXPECT_EQ(room.Get(9).parentId, 4u);
}

// A reply finds a parent dated up to a week after it and not a minute more,
// wherever its date falls in the calendar.
TEST(ThreadExtractionTest, AParentUpToAWeekLaterIsFoundAnywhereInTheCalendar) {
  const struct {
    const char* name;
    uint32_t child;
    uint32_t lastParentDate;  // the latest date a parent may have
  } rows[] = {
      {"early in a month", PackDateTime(2024, 5, 3, 10, 20), PackDateTime(2024, 5, 10, 10, 20)},
      {"the last day a week stays in the month", PackDateTime(2023, 2, 21, 23, 59), PackDateTime(2023, 2, 28, 23, 59)},
      {"the first day a week runs into next month", PackDateTime(2023, 2, 22, 0, 0), PackDateTime(2023, 3, 1, 0, 0)},
      {"across a leap day", PackDateTime(2024, 2, 25, 12, 0), PackDateTime(2024, 3, 3, 12, 0)},
      {"across the new year", PackDateTime(2023, 12, 28, 8, 5), PackDateTime(2024, 1, 4, 8, 5)},
      {"late in a month of 31 days", PackDateTime(2023, 1, 25, 17, 45), PackDateTime(2023, 2, 1, 17, 45)},
      {"the last day of a month of 30 days", PackDateTime(2023, 4, 30, 6, 0), PackDateTime(2023, 5, 7, 6, 0)},
      {"from a leap day", PackDateTime(2024, 2, 29, 23, 59), PackDateTime(2024, 3, 7, 23, 59)},
      {"a week that stays in a month of 31 days", PackDateTime(2023, 7, 24, 1, 2), PackDateTime(2023, 7, 31, 1, 2)},
      {"into the last year the dates hold", PackDateTime(2046, 12, 31, 0, 0), PackDateTime(2047, 1, 7, 0, 0)},
      {"no time of day counts as midnight", PackDateTime(2024, 5, 3, 30, 0), PackDateTime(2024, 5, 10, 0, 0)},
      {"a day past its month runs on", PackDateTime(2023, 2, 30, 9, 0), PackDateTime(2023, 3, 9, 9, 0)},
      {"before 1980 only its own date", PackDateTime(1979, 5, 3, 10, 20), PackDateTime(1979, 5, 3, 10, 20)},
      {"a minute that does not convert", PackDateTime(2024, 5, 3, 10, 61), PackDateTime(2024, 5, 3, 10, 61)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Room room;
    room.Add(1, Id("<late@x>"), row.lastParentDate + 1);
    room.Add(2, Id("<last@x>"), row.lastParentDate);
    room.Add(3, Id("<a@x>", {"<last@x>"}), row.child);
    room.Add(4, Id("<b@x>", {"<late@x>"}), row.child);
    room.Extract(false);
    EXPECT_EQ(room.Get(3).parentId, 2u);
    EXPECT_EQ(room.Get(4).parentId, 0u);
  }
}

// The parent rule written out plainly (every Message-ID looked up in a map
// of the room), against which the extraction of a large room is checked.
class PlainParents {
 public:
  explicit PlainParents(const Room& room) : m_room(room) {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < room.records.size(); ++i) {
      if ((room.records[i].kind & MailKind::kMime) != 0) order.push_back(i);
    }
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return ThreadLookupBefore(room.records[a], room.records[b]); });
    for (const uint32_t i : order) {
      const Mail& mail = room.headers.mails.at(room.records[i].id);
      if (mail.readable && !mail.messageId.empty()) m_byId[mail.messageId].push_back(i);
    }
  }

  // The parent id and reference distance of a record searched afresh.
  std::pair<uint32_t, uint16_t> Of(const MAILADDATA& record) const { return Of(record, 0, kUnresolvedReference); }

  // The same for a record whose parent was set at a distance before: the
  // references farther than it are not tried, and when none nearer is
  // found, the parent stays.
  std::pair<uint32_t, uint16_t> Of(const MAILADDATA& record, uint32_t parent, uint16_t parentDistance) const {
    const Mail& mail = m_room.headers.mails.at(record.id);
    const std::vector<std::string>& refs = mail.references.empty() ? mail.inReplyTo : mail.references;
    if (refs.empty()) return {0, 1};
    const uint32_t limit = Limit(record.date);
    const size_t n = refs.size();
    const size_t reachable = std::min(n, kMaxTriedReferences);
    const size_t tried = parent != 0 ? std::min<size_t>(reachable, parentDistance) : reachable;
    const std::pair<uint32_t, uint16_t> none =
        parent != 0 && parentDistance < reachable ? std::pair{parent, parentDistance} : std::pair{0u, kUnresolvedReference};
    for (size_t distance = 1; distance <= tried; ++distance) {
      const auto it = m_byId.find(refs[n - distance]);
      if (it == m_byId.end()) continue;
      for (const uint32_t i : it->second) {
        if (m_room.records[i].date <= limit) return {m_room.records[i].id, static_cast<uint16_t>(distance)};
      }
    }
    return none;
  }

 private:
  static uint32_t Limit(uint32_t date) {
    const std::optional<int64_t> seconds = PackedDateTimeToSeconds(date);
    if (!seconds) return date;
    const uint32_t limit = SecondsToPackedDateTime(*seconds + 7 * 86400);
    return limit != 0 ? limit : date;
  }

  const Room& m_room;
  std::map<std::string, std::vector<uint32_t>> m_byId;
};

// A large room of everything that bends the lookup: copies of one mail
// with equal and differing stamps, forged ids sharing a key, references to
// mails not there, dates all over the calendar (no time of day, days past
// their month, before 1980), unreadable headers and articles that are not
// MIME.
void FillBendingRoom(Room& room, uint32_t articles, uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](uint32_t below) { return static_cast<uint32_t>(random() % below); };
  std::vector<std::string> pool;
  for (uint32_t i = 0; i < articles / 2; ++i) pool.push_back("<m" + std::to_string(i) + "@example.com>");
  // Ids sharing one key, a few at each of a handful of keys and a crowd at one.
  for (uint32_t i = 0; i < 40; ++i) pool.push_back(test::CollidingId(0xC0FFEE00u + i % 5, i));
  for (uint32_t i = 0; i < 30; ++i) pool.push_back(test::CollidingId(0x0BADF00Du, 100 + i));
  for (uint32_t id = 1; id <= articles; ++id) {
    Mail mail;
    mail.messageId = pick(50) == 0 ? std::string() : pool[pick(static_cast<uint32_t>(pool.size()))];
    std::vector<std::string> refs;
    for (uint32_t r = pick(5); r > 0; --r) {
      refs.push_back(pick(4) == 0 ? "<gone" + std::to_string(pick(1000)) + "@example.com>"
                                  : pool[pick(static_cast<uint32_t>(pool.size()))]);
    }
    (pick(3) == 0 ? mail.inReplyTo : mail.references) = refs;
    mail.readable = pick(100) != 0;
    const int year = pick(40) == 0 ? 1979 : 2023 + static_cast<int>(pick(2));
    const uint32_t date = PackDateTime(year, 1 + static_cast<int>(pick(12)), 1 + static_cast<int>(pick(31)),
                                       static_cast<int>(pick(30)), static_cast<int>(pick(60)));
    MAILADDATA& record = room.Add(id, std::move(mail), date, 1000 + pick(500));
    record.number = pick(3000);
    if (pick(30) == 0) record.kind = 0;
  }
}

// Checks every record of the room against the plain rule, given each
// record's parent data before the extraction; returns how many have a parent.
size_t ExpectPlainParents(const Room& room, const PlainParents& plain, const std::vector<MAILADDATA>& before) {
  size_t linked = 0;
  for (size_t i = 0; i < room.records.size(); ++i) {
    const MAILADDATA& record = room.records[i];
    const Mail& mail = room.headers.mails.at(record.id);
    if ((record.kind & MailKind::kMime) == 0 || !mail.readable) {
      EXPECT_EQ(record.parentId, before[i].parentId) << record.id;
      EXPECT_EQ(record.referenceDistance, before[i].referenceDistance) << record.id;
      continue;
    }
    const auto [parent, distance] = plain.Of(record, before[i].parentId, before[i].referenceDistance);
    EXPECT_EQ(record.parentId, parent) << record.id;
    EXPECT_EQ(record.referenceDistance, distance) << record.id;
    if (record.parentId != parent || record.referenceDistance != distance) return linked;
    linked += parent != 0 ? 1 : 0;
  }
  return linked;
}

// The extraction gives what the plain rule gives for every article.
TEST(ThreadExtractionTest, ALargeRoomGetsTheParentsThePlainRuleGives) {
  constexpr uint32_t kArticles = 30000;
  Room room;
  FillBendingRoom(room, kArticles, 20261217);
  const PlainParents plain(room);
  const std::vector<MAILADDATA> before = room.records;
  room.Extract(false);
  for (const MAILADDATA& record : room.records) {
    const Mail& mail = room.headers.mails.at(record.id);
    if ((record.kind & MailKind::kMime) == 0 || !mail.readable) {
      ASSERT_EQ(record.parentId, 0u) << record.id;
      ASSERT_EQ(record.referenceDistance, kUnresolvedReference) << record.id;
    }
  }
  // The room is one where most replies find a parent.
  EXPECT_GT(ExpectPlainParents(room, plain, before), kArticles / 3);
}

// A room searched in more than one batch, and searched again after some
// parents moved past their children's week: the references nearer than a
// parent already set are tried, in rounds by distance, and a parent no
// nearer reference replaces is kept.
TEST(ThreadExtractionTest, ARoomOfSeveralSearchBatchesSearchedAgainKeepsThePlainRule) {
  constexpr uint32_t kArticles = 100000;
  Room room;
  FillBendingRoom(room, kArticles, 20261218);
  std::vector<MAILADDATA> before = room.records;
  room.Extract(false);
  EXPECT_GT(ExpectPlainParents(room, PlainParents(room), before), kArticles / 3);

  // A tenth of the articles get a date a year later: parents found before
  // may now be too late, and nearer references may now find none.
  std::mt19937 random(7);
  for (MAILADDATA& record : room.records) {
    if (random() % 10 == 0) record.date += uint32_t{1} << 21;
    record.flags |= MailFlag::kThreadWork;
  }
  before = room.records;
  const PlainParents again(room);
  room.Extract(false);
  ExpectPlainParents(room, again, before);
}
// Runs that take their working memory from one kept pool find in it what
// the runs before left (a larger room's table, ids, lists): each still gets
// the plain rule's parents, full or incremental, and the pool keeps no more
// than the last run used.
TEST(ThreadExtractionTest, RunsReusingKeptMemoryKeepThePlainRule) {
  LargeBlockPool memory;
  Room large;
  FillBendingRoom(large, 300000, 20261219);
  std::vector<MAILADDATA> before = large.records;
  large.Extract(false, &memory);
  EXPECT_GT(ExpectPlainParents(large, PlainParents(large), before), 100000u);
  const size_t keptAfterLarge = memory.KeptBytes();
  EXPECT_GT(keptAfterLarge, 0u);

  Room small;
  FillBendingRoom(small, 30000, 20261220);
  before = small.records;
  const PlainParents plainSmall(small);
  small.Extract(false, &memory);
  EXPECT_GT(ExpectPlainParents(small, plainSmall, before), 10000u);
  EXPECT_LE(memory.KeptBytes(), keptAfterLarge);

  // The large room again, a tenth of it redated and a hundredth new: the
  // incremental run over memory the small room wrote last.
  std::mt19937 random(11);
  for (size_t i = 0; i < large.records.size(); ++i) {
    MAILADDATA& record = large.records[i];
    if (random() % 10 == 0) record.date += uint32_t{1} << 21;
    record.flags &= ~MailFlag::kThreadWork;
    if (i >= large.records.size() - large.records.size() / 100) record.flags |= MailFlag::kThreadWork;
  }
  Room fresh = large;
  large.Extract(true, &memory);
  fresh.Extract(true);
  for (size_t i = 0; i < large.records.size(); ++i) {
    ASSERT_EQ(large.records[i].parentId, fresh.records[i].parentId) << large.records[i].id;
    ASSERT_EQ(large.records[i].referenceDistance, fresh.records[i].referenceDistance) << large.records[i].id;
    ASSERT_EQ(large.records[i].flags, fresh.records[i].flags) << large.records[i].id;
  }
}

TEST(ThreadExtractionTest, DatesBefore1980UseTheirOwnDateAndSkipThePrePass) {
  Room room;
  room.Add(1, Id("<early@x>"), Day(1979, 3, 1));
  room.Add(2, Id("<late@x>"), Day(1979, 3, 3));
  room.Add(3, Id("<c@x>", {"<early@x>", "<late@x>"}), Day(1979, 3, 2));
  room.Extract(false);
  // No week of grace: the reply of the 2nd finds only what was dated by then.
  EXPECT_EQ(room.Get(3).parentId, 1u);
  EXPECT_EQ(room.Get(3).referenceDistance, 2);

  // An older mail naming a new one dated before 1980 is not flagged.
  room.ClearWork();
  room.Get(3).parentId = 0;
  room.Get(3).referenceDistance = kUnresolvedReference;
  room.Add(4, Id("<new@x>"), Day(1979, 3, 1));
  room.headers.mails[3].references = {"<new@x>"};
  room.Extract(true);
  EXPECT_EQ(room.Get(3).flags & MailFlag::kThreadWork, 0u);
  EXPECT_EQ(room.Get(3).parentId, 0u);

  // The same from 1980 on is flagged and resolved.
  Room later;
  later.Add(1, Id("<c@x>", {"<new@x>"}), Day(2001, 3, 2));
  later.Extract(false);
  later.ClearWork();
  later.Add(2, Id("<new@x>"), Day(2001, 3, 1));
  later.Extract(true);
  EXPECT_EQ(later.Get(1).parentId, 2u);
}

TEST(ThreadExtractionTest, UserParentsUnreadableHeadersAndOtherKindsAreLeftAlone) {
  Room room;
  const uint32_t when = Day(2024, 5, 1);
  room.Add(1, Id("<a@x>"), when);
  MAILADDATA& byHand = room.Add(2, Id("<b@x>", {"<a@x>"}), when);
  byHand.parentId = 7;
  byHand.referenceDistance = 0;
  MAILADDATA& unreadable = room.Add(3, Id("<c@x>", {"<a@x>"}), when);
  unreadable.parentId = 9;
  unreadable.referenceDistance = 2;
  room.headers.mails[3].readable = false;
  MAILADDATA& old = room.Add(4, Id("<d@x>", {"<a@x>"}), when);
  old.kind = 0;
  room.Extract(false);
  EXPECT_EQ(room.Get(2).parentId, 7u);
  EXPECT_EQ(room.Get(2).referenceDistance, 0);
  EXPECT_EQ(room.Get(3).parentId, 9u);
  EXPECT_EQ(room.Get(3).referenceDistance, 2);
  EXPECT_EQ(room.Get(4).parentId, 0u);
  EXPECT_EQ(room.Get(4).referenceDistance, kUnresolvedReference);
}

TEST(ThreadExtractionTest, ForestOrderDepthsAndCycles) {
  Room room;
  const uint32_t when = Day(2024, 5, 1);
  // 1 <- 2 <- 4, 1 <- 3; 5 and 6 name each other; 7 names itself; 8 names a
  // mail that is not in the room; 9 replies to 4.
  room.Add(1, Id("<1@x>"), when);
  room.Add(2, Id("<2@x>", {"<1@x>"}), when);
  room.Add(3, Id("<3@x>", {"<1@x>"}), when);
  room.Add(4, Id("<4@x>", {"<1@x>", "<2@x>"}), when);
  room.Add(5, Id("<5@x>", {"<6@x>"}), when);
  room.Add(6, Id("<6@x>", {"<5@x>"}), when);
  room.Add(7, Id("<7@x>", {"<7@x>"}), when);
  room.Add(8, Id("<8@x>", {"<gone@x>"}), when);
  room.Add(9, Id("<9@x>", {"<4@x>"}), when);
  room.Extract(false);
  const std::vector<std::pair<uint32_t, uint16_t>> expected = {
      {0, 1}, {1, 1}, {1, 1}, {2, 1}, {6, 1}, {5, 1}, {7, 1}, {0, kUnresolvedReference}, {4, 1}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(room.records[i].parentId, expected[i].first) << "article " << i + 1;
    EXPECT_EQ(room.records[i].referenceDistance, expected[i].second) << "article " << i + 1;
  }
  // 6 is placed after 5 in the display order: its link would close the
  // cycle, so 6 stays a root (below it, 5); 7 citing itself is a root.
  EXPECT_EQ(room.Shape(), (std::vector<std::string>{"1/0", "2/1", "4/2", "9/3", "3/1", "6/0", "5/1", "7/0", "8/0"}));
  const ThreadView view = room.View();
  EXPECT_EQ(view.parentIndex[3], 1);
  EXPECT_EQ(view.parentIndex[7], -1);

  // A display order that puts 6 first makes 5 the root of that pair.
  std::swap(room.Get(5).timestamp2, room.Get(6).timestamp2);
  const std::vector<std::string> shape = room.Shape();
  EXPECT_NE(std::find(shape.begin(), shape.end(), "5/0"), shape.end());
  EXPECT_NE(std::find(shape.begin(), shape.end(), "6/1"), shape.end());

  // A parent that left the room: the child becomes a root, distance 65535.
  room.Get(9).parentId = 4242;
  room.Get(9).referenceDistance = 1;
  EXPECT_EQ(room.Shape().back(), "9/0");
  EXPECT_EQ(room.Get(9).parentId, 0u);
  EXPECT_EQ(room.Get(9).referenceDistance, kUnresolvedReference);
}

TEST(ThreadExtractionTest, EmptyRoomHasAnEmptyView) {
  std::vector<MAILADDATA> none;
  ThreadView view;
  view.threadOrder = {1};
  EXPECT_FALSE(BuildThreadView(none, {}, view));
  EXPECT_TRUE(view.threadOrder.empty());
  EXPECT_TRUE(view.threadDepth.empty());
  FixtureHeaders headers;
  EXPECT_FALSE(ExtractThreadParents(none, headers, true));
}

TEST(ThreadExtractionTest, SubtreeAndThreadRanges) {
  const std::vector<uint32_t> depth = {0, 1, 2, 1, 0, 0, 1};
  const PositionRange sub = SubtreeRange(depth, 1);
  EXPECT_EQ(sub.first, 1u);
  EXPECT_EQ(sub.last, 3u);
  const PositionRange thread = ThreadRange(depth, 2);
  EXPECT_EQ(thread.first, 0u);
  EXPECT_EQ(thread.last, 4u);
  const PositionRange lastThread = ThreadRange(depth, 6);
  EXPECT_EQ(lastThread.first, 5u);
  EXPECT_EQ(lastThread.last, 7u);
  EXPECT_EQ(SubtreeRange(depth, 9).last, 9u);
}

TEST(ThreadExtractionTest, MovedParentsFollowTheirNewIds) {
  CArticleNumberConverter converter;
  converter.Add(10, 110);
  converter.Add(11, 111);
  converter.Sort();
  std::vector<MAILADDATA> moved(3);
  moved[0].parentId = 11;
  moved[0].referenceDistance = 2;
  moved[1].parentId = 12;  // stayed behind
  moved[1].referenceDistance = 0;
  moved[2].parentId = 0;
  moved[2].referenceDistance = 1;
  RemapParentIds(converter, moved);
  EXPECT_EQ(moved[0].parentId, 111u);
  EXPECT_EQ(moved[0].referenceDistance, 2);
  EXPECT_EQ(moved[1].parentId, 0u);
  EXPECT_EQ(moved[1].referenceDistance, kUnresolvedReference);
  EXPECT_EQ(moved[2].referenceDistance, 1);
}

TEST(ThreadExtractionTest, FiftyThousandDeepChainNeedsNoRecursion) {
  constexpr uint32_t kDepth = 50000;
  Room room;
  const uint32_t when = Day(2024, 5, 1);
  for (uint32_t i = 1; i <= kDepth; ++i) {
    std::vector<std::string> refs;
    if (i > 1) refs.push_back("<" + std::to_string(i - 1) + "@chain>");
    room.Add(i, Id("<" + std::to_string(i) + "@chain>", refs), when);
  }
  room.Extract(false);
  const ThreadView view = room.View();
  ASSERT_EQ(view.threadDepth.size(), kDepth);
  for (uint32_t pos = 0; pos < kDepth; ++pos) {
    ASSERT_EQ(view.threadDepth[pos], pos);
    ASSERT_EQ(room.records[view.threadOrder[pos]].id, pos + 1);
  }
  // Closing the chain into a ring (1 replies to the last) breaks it where
  // it would close: the last article, placed last, becomes the root.
  room.Get(1).parentId = kDepth;
  room.Get(1).referenceDistance = 1;
  const ThreadView ring = room.View();
  EXPECT_EQ(room.records[ring.threadOrder.front()].id, kDepth);
  EXPECT_EQ(ring.threadDepth.back(), kDepth - 1);
}

TEST(ThreadExtractionTest, CollisionStormReadsEachHeaderOnce) {
  constexpr uint32_t kStorm = 10000;
  const uint32_t key = 0x5EEDF00Du;
  Room room;
  const uint32_t when = Day(2024, 5, 1);
  // Every article has the same key; each replies to the one before.
  std::vector<std::string> ids;
  for (uint32_t i = 0; i < kStorm; ++i) {
    ids.push_back(test::CollidingId(key, i));
    ASSERT_EQ(Crc32OfStringA(ids.back()), key);
  }
  for (uint32_t i = 0; i < kStorm; ++i) {
    std::vector<std::string> refs;
    if (i > 0) refs = {ids[i - 1], "<missing." + std::to_string(i) + "@x>"};
    refs.insert(refs.begin(), ids[(i * 7919) % kStorm]);  // a far reference, never reached when the near one is found
    room.Add(i + 1, Id(ids[i], refs), when);
  }
  // The near reference is in second-to-last place: distance 2.
  room.Extract(false);
  for (uint32_t i = 1; i < kStorm; ++i) {
    ASSERT_EQ(room.records[i].parentId, i) << i;
    ASSERT_EQ(room.records[i].referenceDistance, 2);
  }
  EXPECT_LE(room.headers.idReads, kStorm);
  EXPECT_EQ(room.headers.referenceReads, kStorm);
  // The incremental run reads each Message-ID at most once too.
  room.headers.idReads = 0;
  for (MAILADDATA& r : room.records) r.flags = (r.id % 2) ? MailFlag::kThreadWork : 0;
  room.Extract(true);
  EXPECT_LE(room.headers.idReads, kStorm);
}

// Message-IDs of every length are found and confirmed: short ones, those
// around the length that changes how a kept id is stored, and ones longer
// than a block of kept ids (a hostile header), which are read again when
// they are needed again. Each has two replies, so its id is compared twice.
TEST(ThreadExtractionTest, MessageIdsOfAnyLengthAreFound) {
  const struct {
    const char* name;
    size_t length;
  } kCases[] = {{"short", 10}, {"just below the long form", 254}, {"the long form", 255}, {"long", 70000},
                {"longer than a block", (size_t{5} << 20)}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Room room;
    const std::string id = "<" + std::string(c.length - 4, 'a') + "@x>";
    ASSERT_EQ(id.size(), c.length);
    room.Add(1, Id(id), Day(2024, 5, 1));
    room.Add(2, Id("<r1@x>", {id}), Day(2024, 5, 2));
    room.Add(3, Id("<r2@x>", {id, "<gone@x>"}), Day(2024, 5, 3));
    room.Add(4, Id("<r3@x>", {"<" + std::string(c.length - 4, 'b') + "@x>"}), Day(2024, 5, 3));
    room.Extract(false);
    EXPECT_EQ(room.Get(2).parentId, 1u);
    EXPECT_EQ(room.Get(3).parentId, 1u);
    EXPECT_EQ(room.Get(3).referenceDistance, 2);
    EXPECT_EQ(room.Get(4).parentId, 0u);
  }
}

// Keys that differ only in their top eight bits agree in every bit below
// after any mixing that XORs a seed and multiplies, so the table's slots
// cannot tell them apart by the bits they keep beside the record index:
// each candidate must be confirmed on its record's key. Articles with
// ordinary ids come first and take slots where the family's keys would
// start, so that those are pushed along onto each other's way. Every
// family article replies to the one before; every other one also names
// (nearest) an id of the same family that no article carries.
TEST(ThreadExtractionTest, KeysAlikeBelowTheirTopBitsAreToldApart) {
  constexpr uint32_t kOthers = 64;
  constexpr uint32_t kFamily = 192;
  const auto keyOf = [](uint32_t j) { return 0x00C0FFEEu ^ (j << 24); };
  Room room;
  for (uint32_t i = 1; i <= kOthers; ++i) room.Add(i, Id("<other" + std::to_string(i) + "@x>"), Day(2024, 5, 1));
  std::vector<std::string> ids;
  for (uint32_t j = 0; j < kFamily; ++j) ids.push_back(test::CollidingId(keyOf(j), j));
  for (uint32_t j = 0; j < kFamily; ++j) {
    std::vector<std::string> refs;
    if (j > 0) refs.push_back(ids[j - 1]);
    if (j > 0 && j % 2 == 0) refs.push_back(test::CollidingId(keyOf(kFamily + j % 64), 1000 + j));
    room.Add(kOthers + j + 1, Id(ids[j], refs), Day(2024, 5, 1));
  }
  const std::vector<MAILADDATA> before = room.records;
  room.Extract(false);
  for (uint32_t j = 1; j < kFamily; ++j) {
    const MAILADDATA& record = room.records[kOthers + j];
    EXPECT_EQ(record.parentId, kOthers + j) << j;
    EXPECT_EQ(record.referenceDistance, j % 2 == 0 ? 2 : 1) << j;
  }
  ExpectPlainParents(room, PlainParents(room), before);
}

// Parents are found by key however the room's keys fall: at both ends of the
// key range, next to each other, and shared, in rooms small and large (the
// lookup is a table sized by the room, whose probes wrap at its end).
TEST(ThreadExtractionTest, ParentsAreFoundWhateverTheirKeysAndTheRoomSize) {
  const uint32_t edgeKeys[] = {0x00000000u, 0x00000001u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x80000000u};
  const struct {
    const char* name;
    uint32_t fillers;  // articles with ordinary ids besides the forged ones
  } rows[] = {{"forged keys alone", 0}, {"a few more", 9}, {"a room of thousands", 5000}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Room room;
    const uint32_t when = Day(2024, 5, 1);
    uint32_t id = 0;
    for (uint32_t i = 0; i < row.fillers; ++i) room.Add(++id, Id("<filler." + std::to_string(i) + "@example.com>"), when);
    std::vector<uint32_t> parents;
    uint32_t n = 0;
    for (const uint32_t key : edgeKeys) {
      const std::string parent = test::CollidingId(key, n++);
      room.Add(++id, Id(parent), when);
      parents.push_back(id);
      room.Add(++id, Id("<reply." + std::to_string(n) + "@example.com>", {parent}), when);
    }
    room.Extract(false);
    for (const uint32_t parent : parents) {
      EXPECT_EQ(room.Get(parent + 1).parentId, parent) << parent;
      EXPECT_EQ(room.Get(parent).parentId, 0u) << parent;
    }
  }
}

// Incremental extraction after each arrival of mails gives what one full
// extraction of the final room gives, whatever the order of arrival.
TEST(ThreadExtractionTest, IncrementalEqualsFullOnRandomInsertOrders) {
  std::mt19937 random(20261214);
  for (int round = 0; round < 20; ++round) {
    constexpr int kMails = 160;
    struct Planned {
      Mail mail;
      uint32_t date;
      int64_t timestamp2;
    };
    std::vector<Planned> plan;
    std::uniform_int_distribution<int> day(1, 40);
    std::uniform_int_distribution<int> pool(0, kMails / 2 + 10);  // ids past the mails never arrive
    for (int i = 0; i < kMails; ++i) {
      // About half the mails share a Message-ID with another (copies).
      const std::string id = "<m" + std::to_string(random() % 2 ? i : i / 2) + "@x>";
      std::vector<std::string> refs;
      const int count = static_cast<int>(random() % 4);
      for (int r = 0; r < count; ++r) refs.push_back("<m" + std::to_string(pool(random)) + "@x>");
      const int d = day(random);
      const uint32_t date = PackDateTime(2020, 1 + (d - 1) / 28, 1 + (d - 1) % 28, static_cast<int>(random() % 24), 0);
      plan.push_back({Id(id, refs), date, static_cast<int64_t>(random() % 50)});
    }
    std::shuffle(plan.begin(), plan.end(), random);

    Room incremental;
    Room full;
    uint32_t nextId = 1;
    for (size_t at = 0; at < plan.size();) {
      const size_t batch = 1 + random() % 12;
      incremental.ClearWork();
      for (size_t k = 0; k < batch && at < plan.size(); ++k, ++at) {
        incremental.Add(nextId, plan[at].mail, plan[at].date, plan[at].timestamp2);
        full.Add(nextId, plan[at].mail, plan[at].date, plan[at].timestamp2);
        ++nextId;
      }
      incremental.Extract(true);
    }
    full.Extract(false);
    for (size_t i = 0; i < full.records.size(); ++i) {
      ASSERT_EQ(incremental.records[i].parentId, full.records[i].parentId) << "round " << round << " article " << i;
      ASSERT_EQ(incremental.records[i].referenceDistance, full.records[i].referenceDistance)
          << "round " << round << " article " << i;
    }
    ASSERT_EQ(incremental.Shape(), full.Shape());
  }
}

// Headers read from a text log: hostile References are bounded.
class LogHeadersTest : public ::testing::Test {
 protected:
  MAILADDATA Append(const std::string& header) {
    const std::string article = "My-Account: me@example.com\r\n\r\n" + header + "\r\nbody\r\n";
    MAILADDATA record;
    record.textOffset = m_log.GetLength();
    record.length = static_cast<uint32_t>(article.size());
    m_log.Seek(0, SeekOrigin::End);
    m_log.Write(article.data(), static_cast<uint32_t>(article.size()));
    return record;
  }
  void SetUp() override { m_log.Open("log"); }
  CXXMemFile m_log;
};

TEST_F(LogHeadersTest, ReferencesAndMessageIdAreRead) {
  const MAILADDATA refs = Append("Message-ID: <self@x>\r\nIn-Reply-To: <irt@x>\r\nReferences: <a@x>\r\n <b@x>\r\n");
  const MAILADDATA irt = Append("Message-ID: <other@x>\r\nIn-Reply-To: <irt@x>\r\n");
  LogThreadHeaderSource source(m_log);
  std::vector<std::string> ids;
  ASSERT_TRUE(source.ReadReferences(refs, ids));
  EXPECT_EQ(ids, (std::vector<std::string>{"<a@x>", "<b@x>"}));
  ASSERT_TRUE(source.ReadReferences(irt, ids));
  EXPECT_EQ(ids, (std::vector<std::string>{"<irt@x>"}));
  std::string id;
  ASSERT_TRUE(source.ReadMessageId(refs, id));
  EXPECT_EQ(id, "<self@x>");
  // A record whose length runs past the log reads what is there, never more.
  MAILADDATA beyond = irt;
  beyond.length = 1u << 30;
  ASSERT_TRUE(source.ReadMessageId(beyond, id));
  EXPECT_EQ(id, "<other@x>");
  MAILADDATA empty;
  EXPECT_FALSE(source.ReadMessageId(empty, id));
}

TEST_F(LogHeadersTest, HostileReferencesStayBounded) {
  std::vector<MAILADDATA> records;
  // 10,000 ids, the parent named first (distance 10,000).
  std::string many = "Message-ID: <many@x>\r\nReferences: <parent@x>";
  for (int i = 0; i < 9999; ++i) many += "\r\n <r" + std::to_string(i) + "@x>";
  // Ids with control characters and bytes of every value.
  std::string control = "Message-ID: <ctl@x>\r\nReferences: <a\x01\x02\x7f@x> <\x1b[2J@x> <\xff\xfe@x> <parent@x>";
  // A 1 MB References field of 100,000 tiny ids behind the parent: beyond
  // the distance a record can hold, so the parent is never taken and no
  // distance wraps around to "set by the user".
  std::string wide = "Message-ID: <wide@x>\r\nReferences: <parent@x>";
  for (int i = 1; wide.size() < (1u << 20); ++i) wide += i % 200 == 0 ? "\r\n <z>" : " <z>";
  // A 10 MB header: read to its end, only its first 3 MB kept.
  std::string huge = "Message-ID: <huge@x>\r\nReferences: <parent@x>\r\n";
  const std::string filler = "X-Filler: " + std::string(1000, 'f') + "\r\n";
  while (huge.size() < 10u * (1u << 20)) huge += filler;

  MAILADDATA parent = Append("Message-ID: <parent@x>\r\n");
  parent.id = 1;
  records.push_back(parent);
  uint32_t id = 2;
  for (const std::string* header : {&many, &control, &wide, &huge}) {
    MAILADDATA r = Append(*header);
    r.id = id++;
    records.push_back(r);
  }
  for (MAILADDATA& r : records) {
    r.kind = MailKind::kMime;
    r.flags = MailFlag::kThreadWork;
    r.referenceDistance = kUnresolvedReference;
    r.date = Day(2024, 1, 1);
  }
  records[0].key = Crc32OfStringA("<parent@x>");
  LogThreadHeaderSource source(m_log);
  ExtractThreadParents(records, source, false);
  EXPECT_EQ(records[1].parentId, 1u);
  EXPECT_EQ(records[1].referenceDistance, 10000);
  EXPECT_EQ(records[2].parentId, 1u);
  EXPECT_EQ(records[2].referenceDistance, 1);
  EXPECT_EQ(records[3].parentId, 0u);
  EXPECT_EQ(records[3].referenceDistance, kUnresolvedReference);
  EXPECT_EQ(records[4].parentId, 1u);
  EXPECT_EQ(records[4].referenceDistance, 1);
}

}  // namespace
}  // namespace taruvo
