// The string search over mailboxes written through the store: sequences of
// new, OR, AND and exclude searches give the expected hit bits and counts,
// the same with one thread as with three workers; cancel, dates, deleted
// mailboxes and damaged text logs.
#include "sort/stringsearch/CStringSearchRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "codec/decode/DecoderTempFiles.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CXXFile.h"
#include "platform/text/WideText.h"
#include "sort/expression/CTSPItem.h"
#include "sort/searcher/CStringSearcherList.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/MailboxTree.h"
#include "tests/codec/DecoderTempFolderScope.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/sort/SearchRooms.h"

namespace taruvo {
namespace {

// Writes mailboxes through the store, runs CStringSearchRun over them and compares the hit bits
// left on the articles with the counts published for each room. Search turns its arguments into a
// request and runs it; Hits then reads the outcome back from the room indexes. The rooms, the last
// search and the searcher list belong to the fixture, so an OR, AND or exclude search builds on
// the marks of the search before it and the order of calls within a test matters.
// SearchCountingProgress records the callbacks of a run and can cancel it at a chosen article.
class SearchCountingProgress : public StringSearchProgress {
 public:
  void SetRoomName(const std::u16string& name) override { rooms.push_back(name); }
  void CountProcessed() override {
    if (++processed == cancelAfter) cancelled = true;
  }
  void CountFound() override { ++found; }
  void CountDamaged() override { ++damaged; }
  void DispatchMessages(bool) override {}
  bool IsCancelled() const override { return cancelled; }
  void HitsReset() override { ++resets; }

  std::vector<std::u16string> rooms;
  int processed = 0, found = 0, damaged = 0, resets = 0;
  // At -1 the rising count in CountProcessed does not match it, so the run goes to its end; at 90
  // the ninetieth article sets cancelled.
  int cancelAfter = -1;
  bool cancelled = false;
};

// Room id → the indexes of its articles that carry the hit bit; then the
// room's published hit count and validity.
struct RoomHits {
  std::vector<size_t> hits;
  uint32_t count = 0;
  uint32_t valid = 0;
  // Needed so that EXPECT_EQ can compare whole maps of room results at once.
  bool operator==(const RoomHits&) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoomHits. A failed comparison then reads like "{hits 0 1 4, count 3, valid 1}" instead of raw
// bytes.
void PrintTo(const RoomHits& hits, std::ostream* out) {
  *out << "{hits";
  for (const size_t i : hits.hits) *out << ' ' << i;
  *out << ", count " << hits.count << ", valid " << hits.valid << '}';
}

class StringSearchRunTest : public test::SearchFolderFixture {
 protected:
  StringSearchResult Search(std::u16string_view text, SearchCondition condition, int threads,
                            std::vector<uint32_t> rooms = {1, 2}, SearchTarget target = SearchTarget::Handed,
                            SearchCountingProgress* progress = nullptr, SearchDate from = {}, SearchDate to = {}) {
    std::u16string error;
    const auto expression = CTSPItem::Create(text, error, false, false, false);
    EXPECT_TRUE(expression);
    StringSearchRequest request;
    // The request holds a bare pointer, so expression must live until Run has returned.
    request.expression = expression.get();
    request.condition = condition;
    request.target = target;
    request.roomIds = std::move(rooms);
    request.searchThreads = threads;
    request.from = from;
    request.to = to;
    SearchCountingProgress own;
    // m_last and m_searchers outlive the run, which is how a later call can search the same
    // mailboxes as last time.
    CStringSearchRun run(m_rooms, m_tree, m_last, progress ? *progress : own, &m_searchers);
    return run.Run(request);
  }

  // Collects the positions of the marked articles for each room of the tree, together with the
  // published count and validity.
  std::map<uint32_t, RoomHits> Hits() {
    std::map<uint32_t, RoomHits> all;
    for (const uint32_t id : m_tree.ids) {
      CRoomInfo* room = m_rooms.GetRoom(id, false);
      // A mailbox that no longer exists gets no entry in the map, as opposed to an entry without
      // hits.
      if (!room) continue;
      auto handle = OpenRoomIndex(*room);
      auto* store = dynamic_cast<CMailArticleData*>(handle->Object());
      RoomHits hits;
      for (size_t i = 0; i < store->GetRecordCount(); ++i) {
        if (store->GetRecord(i)->flags & MailFlag::kSearchHit) hits.hits.push_back(i);
      }
      hits.count = room->Count(RoomCount::SearchHits);
      // Without hits the validity does not matter: the mark count reads 0.
      hits.valid = hits.count > 0 ? room->searchValid : 0;
      // The bits sit on the articles and the count on the room, so they could drift apart; each
      // call checks that they agree.
      EXPECT_EQ(hits.count, hits.hits.size());
      all[id] = hits;
    }
    return all;
  }

};

TEST_F(StringSearchRunTest, SequencesGiveTheSameHitsOnOneThreadAndOnWorkers) {
  // The last article has its only "apple" after 3 MiB of filler, so it is a hit only if the text
  // is searched to its end.
  MakeRoom(1, {{"apple banana"}, {"apple cherry"}, {"banana"}, {"日本語の検索テスト"},
               {std::string(3 * 1024 * 1024, 'z') + " apple"}});
  MakeRoom(2, {{"apple"}, {"cherry 検索"}});
  // Room 3 holds all three fruit words but is not among the default rooms 1 and 2, so a hit here
  // means the search went beyond the rooms it was given.
  MakeRoom(3, {{"apple banana cherry"}});
  struct Step {
    const char* name;
    std::u16string_view text;
    SearchCondition condition;
    int found;
    std::map<uint32_t, RoomHits> hits;
  };
  // Each step starts from the marks of the one before, so the order is fixed. "or cherry" keeps
  // article 0 of room 1 and adds article 1 there and article 1 in room 2: three bits are set, but
  // found is 2, as it counts the newly matched ones.
  const Step steps[] = {
      {"new apple", u"apple", SearchCondition::New, 4,
       {{1, {{0, 1, 4}, 3, 1}}, {2, {{0}, 1, 1}}, {3, {{}, 0, 0}}}},
      {"and banana", u"banana", SearchCondition::And, 1,
       {{1, {{0}, 1, 1}}, {2, {{}, 0, 0}}, {3, {{}, 0, 0}}}},
      {"or cherry (room 2 starts afresh)", u"cherry", SearchCondition::Or, 2,
       {{1, {{0, 1}, 2, 1}}, {2, {{1}, 1, 1}}, {3, {{}, 0, 0}}}},
      {"exclude apple", u"apple", SearchCondition::Exclude, 1,
       {{1, {{}, 0, 0}}, {2, {{1}, 1, 1}}, {3, {{}, 0, 0}}}},
      {"new, folded width", u"ＡＰＰＬＥ OR 検索", SearchCondition::New, 6,
       {{1, {{0, 1, 3, 4}, 4, 1}}, {2, {{0, 1}, 2, 1}}, {3, {{}, 0, 0}}}},
  };
  // The second round begins with the marks of the first still set; the table opens with a new
  // search, which drops them, so both rounds can expect the same hits.
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      const StringSearchResult result = Search(step.text, step.condition, threads);
      EXPECT_EQ(result.found, step.found);
      EXPECT_FALSE(result.cancelled);
      EXPECT_TRUE(result.failures.empty());
      // Workers are started afresh for each visited room, one fewer than the thread count: three
      // per room for four threads, none for one.
      EXPECT_EQ(result.workersStarted, threads == 1 ? 0 : 3 * result.roomsVisited);
      EXPECT_EQ(Hits(), step.hits);
    }
  }
  EXPECT_EQ(m_searchers.GetCount(), 2u);  // the last new search's two strings
}

TEST_F(StringSearchRunTest, SameAsLastDropsDeletedMailboxesWithoutMakingThem) {
  MakeRoom(1, {{"apple"}});
  MakeRoom(2, {{"apple"}});
  EXPECT_EQ(Search(u"apple", SearchCondition::New, 1).found, 2);
  // The target is kept as a number: 0 after a search of handed rooms, 2 after AllUnread below.
  EXPECT_EQ(m_last.target, 0);
  EXPECT_EQ(m_last.roomIds, (std::vector<uint32_t>{1, 2}));
  m_rooms.RemoveRoom(2);
  m_tree.ids.pop_back();
  // The room list is empty because the rooms come from m_last, still {1, 2}. Room 2 is gone, so
  // one room is visited, and m_last shrinks to {1} afterwards.
  const StringSearchResult result = Search(u"apple", SearchCondition::New, 1, {}, SearchTarget::SameAsLast);
  EXPECT_EQ(result.roomsVisited, 1);
  EXPECT_EQ(result.found, 1);
  EXPECT_EQ(m_rooms.GetRoom(2, false), nullptr);
  EXPECT_EQ(m_last.roomIds, (std::vector<uint32_t>{1}));
  Search(u"apple", SearchCondition::New, 1, {}, SearchTarget::AllUnread);
  EXPECT_EQ(m_last.target, 2);
}

TEST_F(StringSearchRunTest, CancelMidPassPublishesWhatWasMarked) {
  std::vector<test::SearchArticle> many;
  // Articles 0, 3, 6 and so on match, 100 in all. The first 90 hold 30 of them, enough for a
  // cancelled run to have marked something.
  for (int i = 0; i < 300; ++i) many.push_back({i % 3 == 0 ? "needle here" : "hay"});
  MakeRoom(1, many);
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    SearchCountingProgress progress;
    progress.cancelAfter = 90;
    const StringSearchResult result =
        Search(u"needle", SearchCondition::New, threads, {1}, SearchTarget::Handed, &progress);
    EXPECT_TRUE(result.cancelled);
    // Only a range is fixed, since articles already under way when the flag goes up may still be
    // counted.
    EXPECT_GE(result.processed, 90);
    EXPECT_LT(result.processed, 300);
    EXPECT_EQ(result.processed, progress.processed);
    const auto hits = Hits();
    // A cancelled run must still publish a count that fits its marks, or the room would show hits
    // it does not have.
    EXPECT_EQ(hits.at(1).count, static_cast<uint32_t>(result.found));
    EXPECT_GT(result.found, 0);
    EXPECT_EQ(hits.at(1).valid, 1u);
  }
}

TEST_F(StringSearchRunTest, DatesBoundTheCandidates) {
  // With bounds of January 6 and February 1, article 0 is a day too early, article 1 falls on the
  // upper bound, which is included, and article 2 is too late. Article 3 has date 0 and is found
  // in spite of the bounds.
  MakeRoom(1, {{"apple", PackDateTime(2024, 1, 5, 0, 0)},
               {"apple", PackDateTime(2024, 2, 1, 0, 0)},
               {"apple", PackDateTime(2024, 3, 1, 0, 0)},
               {"apple", 0}});
  const StringSearchResult result = Search(u"apple", SearchCondition::New, 1, {1}, SearchTarget::Handed, nullptr,
                                           {2024, 1, 6}, {2024, 2, 1});
  EXPECT_EQ(result.found, 2);
  EXPECT_EQ(Hits().at(1).hits, (std::vector<size_t>{1, 3}));
}

TEST_F(StringSearchRunTest, TruncatedTextLogEndsWithoutACrash) {
  MakeRoom(1, {{"apple one"}, {"apple two"}, {std::string(100000, 'x') + "apple three"}});
  const std::filesystem::path log = m_dir / "LOG" / "L0000001.DAT";
  std::filesystem::resize_file(log, std::filesystem::file_size(log) / 2);
  for (const int threads : {1, 4}) {
    const StringSearchResult result = Search(u"apple", SearchCondition::New, threads, {1});
    // How many articles can still be read after the cut is left open; what counts is that the run
    // returns on one thread and on workers.
    EXPECT_LE(result.found, 3);
  }
}

// The search's own reading handle of the text log must be closed before the
// store is let go: letting go writes the changed status lines through a
// writing handle, which a reader still open would refuse (the user would be
// asked to retry a sharing violation the program caused itself).
TEST_F(StringSearchRunTest, ReleasingTheStoreAfterAPassAsksNothing) {
  MakeRoom(1, {{"apple one"}, {"pear"}, {"apple two"}});
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    test::ScriptedPrompt prompt;
    // The rounds search for different words so that the second changes marks too; "apple" again
    // would end with the same bits as before.
    const StringSearchResult result = Search(threads == 1 ? u"apple" : u"pear", SearchCondition::New, threads, {1});
    EXPECT_EQ(result.found, threads == 1 ? 2 : 1);
    EXPECT_EQ(prompt.History().size(), 0u);
    EXPECT_EQ(Hits().at(1).hits, threads == 1 ? (std::vector<size_t>{0, 2}) : (std::vector<size_t>{1}));
  }
}

// A mail's search text past the memory block goes to a temporary file; when
// none can be made the text searched lacks a part, which the result names
// with the mailboxes that could not be searched.
TEST_F(StringSearchRunTest, ASpillFileThatCannotBeMadeIsToldOncePerMail) {
  MakeRoom(1, {{"apple one"}, {std::string(3 * 1024 * 1024, 'z') + " apple"}});
  // A path below a plain file cannot be a folder, so making a temporary file there fails.
  test::WriteFileBytes(m_dir / "plain-file", "x");
  test::DecoderTempFolderScope scope(m_dir / "plain-file" / "sub");
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const StringSearchResult result = Search(u"apple", SearchCondition::New, threads, {1});
    // One failure is expected with three threads as well, so the long mail is reported once
    // however the work is shared out.
    ASSERT_EQ(result.failures.size(), 1u) << "the one long mail";
    EXPECT_EQ(result.failures[0].path.parent_path(), m_dir / "plain-file" / "sub");
    const std::u16string message = result.failures[0].Message();
    EXPECT_NE(message.find(u" 一時ファイルを作れません"), std::u16string::npos);
    // The message counts articles from 1, so the long mail at index 1 is named as article 2.
    EXPECT_NE(message.find(u"メールボックス「room1」のアーティクル 2 は一部しか検索できませんでした。"), std::u16string::npos)
        << Utf16ToUtf8(message);
  }
}

TEST(SearchSecondsTest, Format) {
  EXPECT_EQ(FormatSearchSeconds(12345), u"12.34秒");
  EXPECT_EQ(FormatSearchSeconds(1050), u"1.05秒");
  EXPECT_EQ(FormatSearchSeconds(9), u"0.00秒");
}

}  // namespace
}  // namespace taruvo
